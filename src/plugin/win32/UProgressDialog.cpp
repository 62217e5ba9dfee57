// The progress window of the Windows build, which has no windows yet: it counts what the run
// tells it and is never shown, so nobody can cancel it.
#include "plugin/UProgressDialog.h"

#include <utility>

#include "platform/System.h"

namespace Lintor {

TProgressDialog* ProgressDialog = nullptr;

struct TProgressDialog::TWindow {};

TProgressDialog::TProgressDialog() : TProgressDialog(TTickSource(&Platform::TickCount)) {}

TProgressDialog::TProgressDialog(TTickSource tickCount) : TickCount(std::move(tickCount)) {
    if (!ProgressDialog)
        ProgressDialog = this;
    ShowTime = TickCount() + 2000;
    NextUpdateTime = ShowTime;
}

TProgressDialog::~TProgressDialog() {
    if (ProgressDialog == this)
        ProgressDialog = nullptr;
}

void TProgressDialog::SetCancelled(bool value) {
    FCancelled = value;
}

bool TProgressDialog::IsVisible() const {
    return false;
}

void TProgressDialog::Show() {}

void TProgressDialog::BringToFront() {}

bool TProgressDialog::SegmentReceived() {
    if (FCancelled)
        return false;
    ++SegmentCount;
    return false;
}

bool TProgressDialog::SegmentChecked(bool hasErrors, std::int32_t words, std::int32_t unknown) {
    if (FCancelled)
        return false;
    ++CheckedCount;
    if (hasErrors)
        ++ErrorSegmentCount;
    WordCount = words;
    UnknownCount = unknown;
    return false;
}

bool TProgressDialog::ShowAndRefreshWhenDue() {
    return false;
}

void TProgressDialog::UpdateCounters() {}

void FreeProgressDialog() {
    TProgressDialog* current = ProgressDialog;
    ProgressDialog = nullptr;
    delete current;
}

} // namespace Lintor
