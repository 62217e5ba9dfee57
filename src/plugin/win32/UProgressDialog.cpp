// The progress window of the Windows build, which has no windows yet: it counts what the run
// tells it and is never shown, so nobody can cancel it.
#include "plugin/UProgressDialog.h"

namespace Lintor {

struct TProgressDialog::TWindow {};

void TProgressDialog::TWindowDeleter::operator()(TWindow* window) const {
    delete window;
}

void TProgressDialog::OpenWindow() {}

void TProgressDialog::ProcessMessages() {}

void TProgressDialog::SetCancelled(bool value) {
    FCancelled = value;
}

bool TProgressDialog::IsVisible() const {
    return false;
}

void TProgressDialog::Show() {}

void TProgressDialog::BringToFront() {}

void TProgressDialog::UpdateCounters() {}

} // namespace Lintor
