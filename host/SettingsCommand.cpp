#include "SettingsCommand.h"

#include "NearestName.h"
#include "ProjectWords.h"

#include <algorithm>
#include <filesystem>

#include "core/ULTSpellerClasses.h"
#include "platform/Charset.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "plugin/ULTSpellerFiles.h"

namespace Lintor::Host {

namespace {

const char* ModeName(std::uint8_t mode) {
    switch (mode) {
    case FalseAlarmsMode:
        return "false-alarms";
    case MisspellingsMode:
        return "misspellings";
    default:
        return "unknown";
    }
}

const char* ModeMeaning(std::uint8_t mode) {
    switch (mode) {
    case FalseAlarmsMode:
        return "every unknown word is reported, except remembered false alarms";
    case MisspellingsMode:
        return "only confirmed misspellings are reported (in batch mode: remembered "
               "misspellings found again)";
    default:
        return "not a mode the plug-in knows; set one with --mode";
    }
}

const char* CoveringName(std::uint8_t bit) {
    for (const auto& option : ExclusionOptions)
        if (option.Bit == bit)
            return option.Name;
    return "";
}

void PrintSettings(const TStoredSettings& settings, std::ostream& out) {
    out << "Settings file: " << settings.FileName;
    if (settings.RecordLinked) {
        out << " (a symbolic link: not read, defaults)";
    } else if (!settings.FilePresent) {
        out << " (none yet: defaults)";
    } else if (!settings.FileValid) {
        out << " (not 256 bytes: ignored, defaults)";
    }
    out << "\n";
    out << "Working mode:  " << int(settings.WorkingMode) << " " << ModeName(settings.WorkingMode)
        << ": " << ModeMeaning(settings.WorkingMode) << "\n";
    out << "Exclusions:    " << int(settings.Options) << "\n";
    for (const auto& option : ExclusionOptions) {
        bool set = settings.Options & option.Bit;
        bool covered = option.CoveredBy && (settings.Options & option.CoveredBy);
        out << "  [" << (set ? "x" : " ") << "] " << Platform::Utf16ToUtf8(option.Caption) << " ("
            << option.Name << ", " << int(option.Bit) << ")";
        if (covered)
            out << ", covered by " << CoveringName(option.CoveredBy);
        out << "\n";
    }
    out << "Remembered "
        << (settings.WorkingMode == FalseAlarmsMode ? "false alarms" : "misspellings") << ": "
        << settings.Words.size()
        << (settings.WordListLinked ? " (the word list is a symbolic link: not read)" : "") << "\n";
    for (const auto& word : settings.Words) {
        out << "  " << Platform::Utf16ToUtf8(word) << "\n";
    }
}

const char* Usage() {
    return "usage: lintor settings [--mode false-alarms|misspellings] [--exclude NAME]... "
           "[--include NAME]... [--options N] [--defaults] [--clear-words] [--add-words FILE]... "
           "[--remove-words FILE]... [--list-words]";
}

} // namespace

std::optional<std::uint8_t> ParseOptionName(std::string_view name) {
    for (const auto& option : ExclusionOptions) {
        if (name == option.Name || name == std::to_string(option.Bit)) {
            return option.Bit;
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> ParseModeName(std::string_view name) {
    if (name == "false-alarms" || name == "0") {
        return FalseAlarmsMode;
    }
    if (name == "misspellings" || name == "1") {
        return MisspellingsMode;
    }
    return std::nullopt;
}

namespace {

bool IsSymlink(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

} // namespace

TStoredSettings ReadStoredSettings() {
    TStoredSettings settings;
    settings.FileName = GetConfigFileName();
    if (settings.FileName.empty()) {
        return settings;
    }
    // The values through the plug-in's own readers, so that they are what its next run reads;
    // the file is looked at once more only to say why a record is not taken.
    ReadSettingsFile(settings.FileName, settings.WorkingMode, settings.Options);
    settings.RecordLinked = IsSymlink(settings.FileName);
    if (Platform::FileExists(settings.FileName)) {
        settings.FilePresent = true;
        if (auto bytes = Platform::ReadFileNoFollow(settings.FileName)) {
            settings.FileValid = DecodeSettingsRecord(*bytes).has_value();
        } else {
            settings.Unreadable = settings.FileName;
        }
    }
    std::string wordList = settings.FileName + WordListSuffix;
    TUnknownWordList words;
    ReadWordListFile(wordList, words);
    for (int i = 0; i < words.Count(); ++i) {
        settings.Words.push_back(words.Words(i)->Text);
    }
    settings.WordListLinked = IsSymlink(wordList);
    if (settings.Unreadable.empty() && Platform::FileExists(wordList) &&
        !Platform::ReadFileNoFollow(wordList)) {
        settings.Unreadable = wordList;
    }
    return settings;
}

int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err) {
    std::optional<std::uint8_t> mode;
    std::optional<std::uint8_t> options;
    std::uint8_t include = 0, exclude = 0;
    bool clearWords = false;
    bool listWords = false;
    std::vector<std::u16string> added, removed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                err << "lintor settings: " << argument << " needs a value\n";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == "--mode") {
            auto text = value();
            if (!text) {
                return 2;
            }
            mode = ParseModeName(*text);
            if (!mode) {
                err << "lintor settings: unknown working mode \"" << *text
                    << "\" (false-alarms or misspellings)\n";
                return 2;
            }
        } else if (argument == "--exclude" || argument == "--include") {
            auto text = value();
            if (!text) {
                return 2;
            }
            auto bit = ParseOptionName(*text);
            if (!bit) {
                err << "lintor settings: unknown exclusion \"" << *text << "\" (one of";
                for (const auto& option : ExclusionOptions) {
                    err << " " << option.Name;
                }
                err << ")\n";
                return 2;
            }
            (argument == "--exclude" ? exclude : include) |= *bit;
        } else if (argument == "--options") {
            auto text = value();
            if (!text) {
                return 2;
            }
            std::size_t used = 0;
            int number = -1;
            try {
                number = std::stoi(*text, &used, 0);
            } catch (...) {
                used = 0;
            }
            if (used != text->size() || number < 0 || number > 63) {
                err << "lintor settings: --options takes a number from 0 to 63, not \"" << *text
                    << "\"\n";
                return 2;
            }
            options = static_cast<std::uint8_t>(number);
        } else if (argument == "--defaults") {
            options = DefaultOptions;
        } else if (argument == "--clear-words") {
            clearWords = true;
        } else if (argument == "--add-words" || argument == "--remove-words") {
            auto path = value();
            if (!path) {
                return 2;
            }
            try {
                auto words = ReadWordFile(*path);
                auto& into = argument == "--add-words" ? added : removed;
                into.insert(into.end(), words.begin(), words.end());
            } catch (const TReadError& error) {
                err << "lintor settings: " << error.what() << "\n";
                return 2;
            }
        } else if (argument == "--list-words") {
            listWords = true;
        } else if (argument == "--help" || argument == "-h") {
            out << Usage() << "\n";
            return 0;
        } else {
            err << "lintor settings: unknown argument \"" << argument << "\""
                << DidYouMean(argument, {"--mode", "--exclude", "--include", "--options",
                                         "--defaults", "--clear-words", "--add-words",
                                         "--remove-words", "--list-words", "--help"})
                << "\n"
                << Usage() << "\n";
            return 2;
        }
    }

    TStoredSettings settings = ReadStoredSettings();
    if (settings.FileName.empty()) {
        err << "lintor settings: no usable settings folder \"Lintor\" under "
            << Platform::TempFolder()
            << " (it must be a folder of your own that no one else can write)\n";
        return 2;
    }
    bool editWords = !added.empty() || !removed.empty();
    bool changed = mode || options || include || exclude || clearWords || editWords;
    if (changed) {
        std::uint8_t newMode = mode.value_or(settings.WorkingMode);
        std::uint8_t newOptions = options.value_or(settings.Options);
        newOptions = static_cast<std::uint8_t>((newOptions | exclude) & ~include) & AllOptions;
        // The remembered list means false alarms in one mode and misspellings in the other:
        // carried into the other mode it would hide real misspellings or report false alarms.
        if (newMode != settings.WorkingMode && !settings.Words.empty() && !clearWords) {
            err << "lintor settings: the " << settings.Words.size() << " remembered "
                << (settings.WorkingMode == FalseAlarmsMode ? "false alarms" : "misspellings")
                << " would change their meaning in " << ModeName(newMode)
                << " mode; add --clear-words to drop them\n";
            return 2;
        }
        // The words join the list of the mode they are stored in, after any clearing; one word
        // is there once however it is written.
        std::vector<std::u16string> words =
            clearWords ? std::vector<std::u16string>{} : settings.Words;
        auto keyIn = [](const std::vector<std::u16string>& list, const std::u16string& word) {
            auto key = WordKey(word);
            return std::any_of(list.begin(), list.end(),
                               [&](const std::u16string& other) { return WordKey(other) == key; });
        };
        for (const auto& word : added) {
            if (!keyIn(words, word)) {
                words.push_back(word);
            }
        }
        std::erase_if(words, [&](const std::u16string& word) { return keyIn(removed, word); });
        // The record and the list change together, or neither does.
        bool writeWords = clearWords || editWords;
        if (!WriteSettingsFiles(settings.FileName, newMode, newOptions,
                                writeWords ? &words : nullptr)) {
            err << "lintor settings: " << settings.FileName
                << (writeWords ? ": cannot write the settings file and the word list"
                               : ": cannot write the settings file")
                << "; nothing was changed\n";
            return 2;
        }
        settings = ReadStoredSettings();
    }
    if (listWords) {
        // One word a line, for scripts: the format --add-words reads.
        for (const auto& word : settings.Words) {
            out << Platform::Utf16ToUtf8(word) << "\n";
        }
        return 0;
    }
    PrintSettings(settings, out);
    return 0;
}

} // namespace Lintor::Host
