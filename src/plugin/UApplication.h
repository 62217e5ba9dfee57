#pragma once

#include <string>

// The plug-in's windows run in the host's process: they use the host's Qt application when
// there is one and create one on first need otherwise.
namespace Lintor {

// The platform the toolkit can start on without ending the process, as QT_QPA_PLATFORM names
// it (with its options), or empty when there is none. QT_QPA_PLATFORM may name offscreen,
// minimal, xcb or wayland, each only with its plug-in installed, xcb and wayland only when
// their display answers a connect; any other name means no display. Without QT_QPA_PLATFORM:
// xcb, else wayland, when the display answers.
std::string WindowPlatform();

// False when no window may appear: LINTOR_REVIEW=confirm (batch mode), or no window platform.
bool MayShowWindows();

// True when a QApplication exists now (the host's or one created here) and runs on the
// calling thread. Creates none, and answers false, when no window may be shown, the host runs
// a Qt application without widgets or the caller is on another thread.
bool EnsureApplication();

// Pending window events, processed once; nothing without an application or off its thread.
void ProcessPendingMessages();

} // namespace Lintor
