/*
 * Stands in for the desktop during a test: the overrides store their arguments in public members,
 * which the test reads afterwards. The four calls that return a result all answer with
 * OpenSucceeds, so a test clears it beforehand to drive the failure path; the request is recorded
 * either way.
 */
#pragma once

#include <string>
#include <vector>

#include "common/UDesktopServices.h"

// Records what the code under test asks of the desktop; starts nothing and opens nothing.
class TRecordingDesktopServices : public Kelvo::Common::IDesktopServices {
public:
    struct TError {
        std::u16string Caption;
        std::u16string Text;
    };

    void SetClipboardText(const std::u16string& text) override {
        // Only the latest text is kept, so the counter is what shows a second write of the same
        // text.
        Clipboard = text;
        ++ClipboardWrites;
    }
    bool OpenFile(const std::string& path) override {
        OpenedFiles.push_back(path);
        return OpenSucceeds;
    }
    bool OpenUrl(const std::u16string& url) override {
        OpenedUrls.push_back(url);
        return OpenSucceeds;
    }
    bool SendMail(const std::u16string& address) override {
        Mails.push_back(address);
        return OpenSucceeds;
    }
    bool StartProgram(const std::string& program) override {
        StartedPrograms.push_back(program);
        return OpenSucceeds;
    }
    void ShowError(const std::u16string& caption, const std::u16string& text) override {
        Errors.push_back({caption, text});
    }

    bool OpenSucceeds = true;
    std::u16string Clipboard;
    int ClipboardWrites = 0;
    std::vector<std::string> OpenedFiles;
    std::vector<std::u16string> OpenedUrls;
    std::vector<std::u16string> Mails;
    std::vector<std::string> StartedPrograms;
    std::vector<TError> Errors;
};
