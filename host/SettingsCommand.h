#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/UExclusionOptions.h"
#include "core/UWorkingModes.h"

// `lintor settings`: the working mode, the exclusion options and the remembered words that
// the plug-in keeps in its settings files.
namespace Lintor::Host {

// The option bit for a command-line name or a bit value ("numbers", "32"); nullopt if none.
std::optional<std::uint8_t> ParseOptionName(std::string_view name);
// 0 for "false-alarms" (or "0"), 1 for "misspellings" (or "1").
std::optional<std::uint8_t> ParseModeName(std::string_view name);

struct TStoredSettings {
    std::string FileName; // empty when there is no usable settings folder
    bool FilePresent = false;
    bool FileValid = false; // exactly 256 bytes
    std::uint8_t WorkingMode = DefaultWorkingMode;
    std::uint8_t Options = Lintor::DefaultOptions;
    std::vector<std::u16string> Words; // as the plug-in's next run reads them, in its order
    std::string Unreadable; // a settings file that is there but cannot be read; else empty
    // A symbolic link in a file's place is never followed, by the plug-in nor by lintor.
    bool RecordLinked = false;
    bool WordListLinked = false;

    // A record is there but none of it was taken: the mode the remembered words were stored
    // in, and so what they mean, is unknown.
    bool ModeUnknown() const { return FilePresent && !FileValid && Unreadable != FileName; }
};

// What a message says of a record ModeUnknown: "not a settings record (not 256 bytes)".
std::string NotASettingsRecordText();

TStoredSettings ReadStoredSettings();

// Runs the command with its arguments (after "settings"); returns the exit status.
int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err);

} // namespace Lintor::Host
