#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/UProgressReport.h"

// The progress window of a check run: counts segments and words, offers Cancel, and stays
// hidden for its first two seconds. No window appears when none can or may be shown; the
// counters and the cancel flag work all the same.
namespace Lintor {

class TProgressDialog : public IProgressReport {
public:
    using TTickSource = std::function<std::uint32_t()>;

    TProgressDialog(); // becomes the current ProgressDialog when there is none
    // The same on a clock of the caller's (milliseconds, wrapping like the system tick).
    explicit TProgressDialog(TTickSource tickCount);
    ~TProgressDialog() override; // empties ProgressDialog when it is the current one
    TProgressDialog(const TProgressDialog&) = delete;
    TProgressDialog& operator=(const TProgressDialog&) = delete;

    bool Cancelled() const override { return FCancelled; }
    void SetCancelled(bool value);

    bool SegmentReceived();
    bool SegmentChecked(bool hasErrors, std::int32_t words, std::int32_t unknown) override;
    void UpdateCounters() override;
    void Show() override;
    void BringToFront() override;
    bool IsVisible() const;

    std::int32_t SegmentCount = 0;
    std::int32_t CheckedCount = 0;
    std::int32_t ErrorSegmentCount = 0;
    std::int32_t WordCount = 0;
    std::int32_t UnknownCount = 0;
    std::uint32_t ShowTime = 0;
    std::uint32_t NextUpdateTime = 0;

private:
    // Shows the window once its hidden time is over and refreshes the numbers at most once a
    // second; true when they were refreshed.
    bool ShowAndRefreshWhenDue();

    // The platform's window, when one may be shown, and the pending messages it handles (the
    // Cancel button among them).
    void OpenWindow();
    void ProcessMessages();

    bool FCancelled = false;
    TTickSource TickCount;
    struct TWindow;
    struct TWindowDeleter {
        void operator()(TWindow* window) const;
    };
    std::unique_ptr<TWindow, TWindowDeleter> Window;
};

// The current progress window, or null.
extern TProgressDialog* ProgressDialog;

// Destroys the current progress window, if any.
void FreeProgressDialog();

} // namespace Lintor
