#pragma once

#include <cstdint>

// How a check run reports its progress and learns of a cancel: the progress window
// implements it; a run without one reports nothing here.
namespace Lintor {

class IProgressReport {
public:
    virtual ~IProgressReport() = default;

    virtual bool Cancelled() const = 0;
    // One more segment checked, with the run's word and unknown-word totals so far; true
    // when the shown numbers were refreshed.
    virtual bool SegmentChecked(bool hasErrors, std::int32_t words, std::int32_t unknown) = 0;
    // Shows the current numbers now.
    virtual void UpdateCounters() = 0;
    virtual void Show() = 0;
    virtual void BringToFront() = 0;
};

} // namespace Lintor
