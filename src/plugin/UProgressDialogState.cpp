// The window-free part of the progress window, the same on every platform: the counters, when
// the window appears and when its numbers are refreshed.
#include "plugin/UProgressDialog.h"

#include <utility>

#include "platform/System.h"

namespace Lintor {

TProgressDialog* ProgressDialog = nullptr;

namespace {

// t is later than mark, also across the tick's wrap-around (within 24 days of each other).
bool TickAfter(std::uint32_t t, std::uint32_t mark) {
    return static_cast<std::int32_t>(t - mark) > 0;
}

} // namespace

TProgressDialog::TProgressDialog() : TProgressDialog(TTickSource(&Platform::TickCount)) {}

TProgressDialog::TProgressDialog(TTickSource tickCount) : TickCount(std::move(tickCount)) {
    if (!ProgressDialog)
        ProgressDialog = this;
    OpenWindow();
    ShowTime = TickCount() + 2000;
    NextUpdateTime = ShowTime;
}

TProgressDialog::~TProgressDialog() {
    if (ProgressDialog == this)
        ProgressDialog = nullptr;
}

bool TProgressDialog::SegmentReceived() {
    if (FCancelled)
        return false;
    std::int32_t n = SegmentCount++;
    if (n % 16 == 0)
        return false;
    if (!ShowAndRefreshWhenDue())
        return false;
    ProcessMessages();
    return true;
}

bool TProgressDialog::SegmentChecked(bool hasErrors, std::int32_t words, std::int32_t unknown) {
    if (FCancelled)
        return false;
    std::int32_t n = CheckedCount++;
    if (hasErrors)
        ++ErrorSegmentCount;
    WordCount = words;
    UnknownCount = unknown;
    if (n % 4096 == 0)
        return false;
    ProcessMessages();
    // The Cancel button may have been pressed just now.
    if (FCancelled)
        return false;
    return ShowAndRefreshWhenDue();
}

bool TProgressDialog::ShowAndRefreshWhenDue() {
    // Without a window nothing can appear or be refreshed, so the clock is not read: a batch
    // run would read it twice for every segment.
    if (!Window)
        return false;
    std::uint32_t t = TickCount();
    if (!IsVisible() && TickAfter(t, ShowTime))
        Show();
    if (!IsVisible() || !TickAfter(t, NextUpdateTime))
        return false;
    NextUpdateTime = t + 1000;
    UpdateCounters();
    return true;
}

void FreeProgressDialog() {
    TProgressDialog* current = ProgressDialog;
    ProgressDialog = nullptr;
    delete current;
}

} // namespace Lintor
