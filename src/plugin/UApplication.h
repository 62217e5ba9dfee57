#pragma once

// The plug-in's windows run in the host's process: they use the host's Qt application when
// there is one and create one on first need otherwise.
namespace Lintor {

// False when no window may appear: LINTOR_REVIEW=confirm (batch mode), or neither a reachable
// display nor QT_QPA_PLATFORM is available.
bool MayShowWindows();

// True when a QApplication exists now (the host's or one created here). Creates none, and
// answers false, when no window may be shown or the host runs a Qt application without widgets.
bool EnsureApplication();

// Pending window events, processed once; nothing without an application.
void ProcessPendingMessages();

} // namespace Lintor
