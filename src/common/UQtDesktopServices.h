#pragma once

#include "common/UDesktopServices.h"

// The desktop services of the window build: the toolkit's clipboard, its opener for files and
// addresses (xdg-open on a plain X desktop), detached processes and its message box.
namespace Kelvo::Common {

class TQtDesktopServices : public IDesktopServices {
public:
    void SetClipboardText(const std::u16string& text) override;
    bool OpenFile(const std::string& path) override;
    bool OpenUrl(const std::u16string& url) override;
    bool SendMail(const std::u16string& address) override;
    bool StartProgram(const std::string& program) override;
    void ShowError(const std::u16string& caption, const std::u16string& text) override;
};

// One instance for the windows of the plug-in.
IDesktopServices& QtDesktopServices();

} // namespace Kelvo::Common
