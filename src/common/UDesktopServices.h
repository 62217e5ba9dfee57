#pragma once

#include <string>

// What the review window and the About box ask of the desktop: the clipboard, opening files,
// web pages and mails, starting programs, and the error box. The window build implements it
// over the toolkit; tests use a double that records and starts nothing.
namespace Kelvo::Common {

class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;

    // Replaces the clipboard's content with the text.
    virtual void SetClipboardText(const std::u16string& text) = 0;
    // Opens the file in the application the desktop associates with its type. False when
    // nothing could be started.
    virtual bool OpenFile(const std::string& path) = 0;
    // Opens a web address in the default browser.
    virtual bool OpenUrl(const std::u16string& url) = 0;
    // Starts a new mail to the address in the mail client, for the user to write and send.
    virtual bool SendMail(const std::u16string& address) = 0;
    // Starts the program without arguments and does not wait for it.
    virtual bool StartProgram(const std::string& program) = 0;
    // A modal error box with an OK button.
    virtual void ShowError(const std::u16string& caption, const std::u16string& text) = 0;
};

} // namespace Kelvo::Common
