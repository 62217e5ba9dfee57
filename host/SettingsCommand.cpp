/*
 * Shows and changes the plug-in's stored working mode, exclusion bits and remembered words from
 * the command line. The arguments are first gathered into one request through a table that pairs
 * each option with a function recording its value, so nothing is written while they are parsed.
 * The stored state is then read, and a change is checked against it before the record and the word
 * list go out in one call. After a change the state is read again, so that what is printed comes
 * from the files. A failure gives a message on the error stream and exit status 2.
 */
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

// The mode is a plain byte and may hold a value outside the two modes, which the default case
// names instead of failing.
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

// Finds the name by an exact match on the bit, so a mask of several bits would find none and give
// the empty text.
const char* CoveringName(std::uint8_t bit) {
    for (const auto& option : ExclusionOptions)
        if (option.Bit == bit)
            return option.Name;
    return "";
}

// Prints whatever state it is given, including one read only in part; the notes in brackets tell
// which values are defaults and why.
void PrintSettings(const TStoredSettings& settings, std::ostream& out) {
    out << "Settings file: " << settings.FileName;
    // The first state that applies is the one printed, so the order counts: a link is called a
    // link even when the record is also marked unreadable, and "none yet" is said only once those
    // two are ruled out.
    if (settings.RecordLinked) {
        out << " (a symbolic link: not read, defaults)";
    } else if (settings.Unreadable == settings.FileName) {
        out << " (cannot be read: defaults shown)";
    } else if (!settings.FilePresent) {
        out << " (none yet: defaults)";
    } else if (!settings.FileValid) {
        out << " (not " << SettingsRecordSize << " bytes: ignored, defaults)";
    }
    out << "\n";
    out << "Working mode:  " << int(settings.WorkingMode) << " " << ModeName(settings.WorkingMode)
        << ": " << ModeMeaning(settings.WorkingMode) << "\n";
    out << "Exclusions:    " << int(settings.Options) << "\n";
    for (const auto& option : ExclusionOptions) {
        // Whether an exclusion is set and whether another one covers it are worked out apart, so a
        // covered exclusion shows its own box, ticked or not, beside the note. A zero CoveredBy
        // means nothing covers it.
        bool set = settings.Options & option.Bit;
        bool covered = option.CoveredBy && (settings.Options & option.CoveredBy);
        out << "  [" << (set ? "x" : " ") << "] " << Platform::Utf16ToUtf8(option.Caption) << " ("
            << option.Name << ", " << int(option.Bit) << ")";
        if (covered)
            out << ", covered by " << CoveringName(option.CoveredBy);
        out << "\n";
    }
    // An unknown mode is tested first, because WorkingMode then says nothing about the stored
    // words and they get the neutral label. Otherwise every mode but false alarms counts its words
    // as misspellings, as ChangeSettings does too.
    out << "Remembered "
        << (settings.ModeUnknown()                    ? "words"
            : settings.WorkingMode == FalseAlarmsMode ? "false alarms"
                                                      : "misspellings")
        << ": " << settings.Words.size()
        << (settings.ModeUnknown() && !settings.Words.empty()
                ? " (stored in a mode now unknown: name it with --mode)"
                : "")
        << (settings.WordListLinked ? " (the word list is a symbolic link: not read)" : "")
        << (!settings.Unreadable.empty() && settings.Unreadable != settings.FileName
                ? " (the word list cannot be read)"
                : "")
        << "\n";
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

// Takes an exclusion by its name or by its bit written in plain decimal. The number is compared as
// text, so for a bit of 4 "4" matches while "04" and "0x4" do not.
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

// Looks at the path itself without following a link. A missing path or a failed lookup gives
// false, since the error code keeps the call from throwing.
bool IsSymlink(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

} // namespace

std::string NotASettingsRecordText() {
    return "not a settings record (not " + std::to_string(SettingsRecordSize) + " bytes)";
}

// Gathers the record, the word list and the reasons why either was not taken. It reports nothing
// itself: callers have to look at FileName and Unreadable before they rely on the values.
TStoredSettings ReadStoredSettings() {
    TStoredSettings settings;
    settings.FileName = GetConfigFileName();
    // An empty name means there is no place for settings; the caller sees it in FileName and stops
    // there.
    if (settings.FileName.empty()) {
        return settings;
    }
    // The values through the plug-in's own readers, so that they are what its next run reads;
    // the file is looked at once more only to say why a record is not taken.
    ReadSettingsFile(settings.FileName, settings.WorkingMode, settings.Options);
    settings.RecordLinked = IsSymlink(settings.FileName);
    if (Platform::FileExists(settings.FileName)) {
        settings.FilePresent = true;
        // A record that can be read but not decoded leaves FileValid false and Unreadable empty.
        // The two cases differ later: an unreadable record blocks every change, an undecodable one
        // only asks for the mode when there are words to keep.
        if (auto bytes = Platform::ReadFileNoFollow(settings.FileName)) {
            settings.FileValid = DecodeSettingsRecord(*bytes).has_value();
        } else {
            settings.Unreadable = settings.FileName;
        }
    }
    std::string wordList = settings.FileName + WordListSuffix;
    TUnknownWordList words;
    ReadWordListFile(wordList, words);
    // The texts are copied out because the list they come from ends with this function.
    for (int i = 0; i < words.Count(); ++i) {
        settings.Words.push_back(words.Words(i)->Text);
    }
    settings.WordListLinked = IsSymlink(wordList);
    // Unreadable has room for one path, and the record's failure takes precedence over the list's.
    // A list that does not exist is simply empty, not unreadable.
    if (settings.Unreadable.empty() && Platform::FileExists(wordList) &&
        !Platform::ReadFileNoFollow(wordList)) {
        settings.Unreadable = wordList;
    }
    return settings;
}

namespace {

// What a lintor settings call asks for.
struct TSettingsRequest {
    // An empty Mode or Options keeps the stored value, which is different from asking for zero.
    std::optional<std::uint8_t> Mode;
    std::optional<std::uint8_t> Options;
    // Bits from repeated --include and --exclude options, collected here and applied to the final
    // number only in ChangeSettings.
    std::uint8_t Include = 0;
    std::uint8_t Exclude = 0;
    bool ClearWords = false;
    bool ListWords = false;
    bool Help = false;
    std::vector<std::u16string> Added;
    std::vector<std::u16string> Removed;

    bool EditsWords() const { return !Added.empty() || !Removed.empty(); }
    // Tells whether files have to be written, not whether the values will differ: --defaults
    // counts even when the defaults are already stored, while --add-words with a file that holds
    // no words does not.
    bool Changes() const {
        return Mode || Options || Include || Exclude || ClearWords || EditsWords();
    }
};

// Applies an option with its value (empty for a flag); false after printing one line.
using TSettingsAction = bool (*)(TSettingsRequest& request, const std::string& option,
                                 const std::string& value, std::ostream& err);

// TakesValue makes the parser consume the following argument and pass it to Apply; without it
// Apply gets an empty value.
struct TSettingsOption {
    const char* Name;
    const char* Short; // "" for none
    bool TakesValue;
    TSettingsAction Apply;
};

bool ApplyMode(TSettingsRequest& request, const std::string&, const std::string& value,
               std::ostream& err) {
    request.Mode = ParseModeName(value);
    if (!request.Mode) {
        err << "lintor settings: unknown working mode \"" << value
            << "\" (false-alarms or misspellings)\n";
        return false;
    }
    return true;
}

// Serves both --exclude and --include and tells them apart by the option's text. Repeated options
// add their bits together.
bool ApplyExclusion(TSettingsRequest& request, const std::string& option, const std::string& value,
                    std::ostream& err) {
    auto bit = ParseOptionName(value);
    if (!bit) {
        err << "lintor settings: unknown exclusion \"" << value << "\" (one of";
        for (const auto& exclusion : ExclusionOptions) {
            err << " " << exclusion.Name;
        }
        err << ")\n";
        return false;
    }
    (option == "--exclude" ? request.Exclude : request.Include) |= *bit;
    return true;
}

// Base 0 lets the prefix choose the notation: "0x1F" is 31 and "010" is 8. For "12abc" only two
// characters are used, so it is refused. An empty value throws and leaves used equal to its size
// of 0, and it is the starting number of -1 that refuses it.
bool ApplyOptions(TSettingsRequest& request, const std::string&, const std::string& value,
                  std::ostream& err) {
    std::size_t used = 0;
    int number = -1;
    try {
        number = std::stoi(value, &used, 0);
    } catch (...) {
        used = 0;
    }
    if (used != value.size() || number < 0 || number > 63) {
        err << "lintor settings: --options takes a number from 0 to 63, not \"" << value << "\"\n";
        return false;
    }
    request.Options = static_cast<std::uint8_t>(number);
    return true;
}

// The file is read while the arguments are parsed, so one that cannot be read stops the command
// before any setting is written. Words of several files are collected in the order given.
bool ApplyWordFile(TSettingsRequest& request, const std::string& option, const std::string& value,
                   std::ostream& err) {
    try {
        auto words = ReadWordFile(value);
        auto& into = option == "--add-words" ? request.Added : request.Removed;
        into.insert(into.end(), words.begin(), words.end());
        return true;
    } catch (const TReadError& error) {
        err << "lintor settings: " << error.what() << "\n";
        return false;
    }
}

// The member pointer is a template argument, so each flag gets a plain function of its own that
// fits the table's Apply column.
template <bool TSettingsRequest::*Flag>
bool SetFlag(TSettingsRequest& request, const std::string&, const std::string&, std::ostream&) {
    request.*Flag = true;
    return true;
}

// Both --defaults and --options set the same field, so the later one wins. Neither touches the
// mode, the words or the bits gathered by --exclude and --include.
const TSettingsOption SettingsOptions[] = {
    {"--mode", "", true, ApplyMode},
    {"--exclude", "", true, ApplyExclusion},
    {"--include", "", true, ApplyExclusion},
    {"--options", "", true, ApplyOptions},
    {"--defaults", "", false,
     [](TSettingsRequest& request, const std::string&, const std::string&, std::ostream&) {
         request.Options = DefaultOptions;
         return true;
     }},
    {"--clear-words", "", false, SetFlag<&TSettingsRequest::ClearWords>},
    {"--add-words", "", true, ApplyWordFile},
    {"--remove-words", "", true, ApplyWordFile},
    {"--list-words", "", false, SetFlag<&TSettingsRequest::ListWords>},
    {"--help", "-h", false, SetFlag<&TSettingsRequest::Help>},
};

// False after printing one line for a mistake; stops at --help.
bool ParseSettingsArguments(const std::vector<std::string>& arguments, TSettingsRequest& request,
                            std::ostream& err) {
    // Arguments after --help are not looked at, but a mistake before it still fails the command.
    for (std::size_t i = 0; i < arguments.size() && !request.Help; ++i) {
        const std::string& argument = arguments[i];
        auto option = std::find_if(std::begin(SettingsOptions), std::end(SettingsOptions),
                                   [&](const TSettingsOption& known) {
                                       // The check for an empty Short matters: without it an empty
                                       // argument would equal the "" of the first entry and be
                                       // taken for --mode.
                                       return argument == known.Name ||
                                              (*known.Short && argument == known.Short);
                                   });
        if (option == std::end(SettingsOptions)) {
            std::vector<std::string> names;
            for (const auto& known : SettingsOptions) {
                names.emplace_back(known.Name);
            }
            err << "lintor settings: unknown argument \"" << argument << "\""
                << DidYouMean(argument, names) << "\n"
                << Usage() << "\n";
            return false;
        }
        std::string value;
        if (option->TakesValue) {
            if (i + 1 >= arguments.size()) {
                err << "lintor settings: " << argument << " needs a value\n";
                return false;
            }
            // The next argument is taken as it stands, even when it looks like an option: in
            // "--mode --defaults" the mode's value is "--defaults", which is then refused.
            // Advancing the index keeps it from being parsed again.
            value = arguments[++i];
        }
        if (!option->Apply(request, argument, value, err)) {
            return false;
        }
    }
    return true;
}

// Writes the settings the request asks for; false after printing one line when nothing could
// be changed.
bool ChangeSettings(const TStoredSettings& settings, const TSettingsRequest& request,
                    std::ostream& err) {
    // What the request leaves open falls back to the stored value, so a call that only edits words
    // writes the same mode again.
    std::uint8_t newMode = request.Mode.value_or(settings.WorkingMode);
    std::uint8_t newOptions = request.Options.value_or(settings.Options);
    // Exclusions are added before inclusions are taken away, so a name given to both ends up
    // cleared. With 5 stored, an exclude of 2 and an include of 1, 5 becomes 7 and then 6, before
    // the mask drops bits that belong to no option.
    newOptions =
        static_cast<std::uint8_t>((newOptions | request.Exclude) & ~request.Include) & AllOptions;
    // Without a record the mode the words were stored in is unknown: only the user can say
    // which they are, and writing the default mode would make them its words.
    if (settings.ModeUnknown() && !settings.Words.empty() && !request.Mode && !request.ClearWords) {
        err << "lintor settings: " << settings.FileName << ": " << NotASettingsRecordText()
            << ", so the mode of the " << settings.Words.size()
            << " remembered words is unknown; name it with --mode false-alarms or --mode "
               "misspellings\n";
        return false;
    }
    // The remembered list means false alarms in one mode and misspellings in the other:
    // carried into the other mode it would hide real misspellings or report false alarms. Any
    // mode but false alarms keeps the misspellings, as the plug-in reads the list.
    bool meaningChanges = (newMode == FalseAlarmsMode) != (settings.WorkingMode == FalseAlarmsMode);
    // With an unknown mode the comparison says nothing, and a mode the user has just named is
    // taken as the one the words belong to. A stored mode outside the two known ones may become
    // misspellings with its words kept, since both sides then differ from false alarms.
    if (!settings.ModeUnknown() && meaningChanges && !settings.Words.empty() &&
        !request.ClearWords) {
        err << "lintor settings: the " << settings.Words.size() << " remembered "
            << (settings.WorkingMode == FalseAlarmsMode ? "false alarms" : "misspellings")
            << " would change their meaning in " << ModeName(newMode)
            << " mode; add --clear-words to drop them\n";
        return false;
    }
    // The words join the list of the mode they are stored in, after any clearing; one word
    // is there once however it is written.
    std::vector<std::u16string> words =
        request.ClearWords ? std::vector<std::u16string>{} : settings.Words;
    auto keyIn = [](const std::vector<std::u16string>& list, const std::u16string& word) {
        auto key = WordKey(word);
        return std::any_of(list.begin(), list.end(),
                           [&](const std::u16string& other) { return WordKey(other) == key; });
    };
    // Each word is looked up in the growing list, so a repeat within the added files goes in once,
    // and a word already stored keeps its stored spelling.
    for (const auto& word : request.Added) {
        if (!keyIn(words, word)) {
            words.push_back(word);
        }
    }
    // Removal comes after adding, so a word given to both --add-words and --remove-words is left
    // out, whatever the order of the arguments. Removing a word that is not there changes nothing.
    std::erase_if(words, [&](const std::u16string& word) { return keyIn(request.Removed, word); });
    // The record and the list change together, or neither does.
    bool writeWords = request.ClearWords || request.EditsWords();
    if (!WriteSettingsFiles(settings.FileName, newMode, newOptions,
                            writeWords ? &words : nullptr)) {
        err << "lintor settings: " << settings.FileName
            << (writeWords ? ": cannot write the settings file and the word list"
                           : ": cannot write the settings file")
            << "; nothing was changed\n";
        return false;
    }
    return true;
}

} // namespace

int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err) {
    TSettingsRequest request;
    if (!ParseSettingsArguments(arguments, request, err)) {
        return 2;
    }
    // Answered before any settings are read, so help also works where there is no settings folder.
    if (request.Help) {
        out << Usage() << "\n";
        return 0;
    }
    TStoredSettings settings = ReadStoredSettings();
    if (settings.FileName.empty()) {
        err << "lintor settings: " << NoSettingsFolderText() << "\n";
        return 2;
    }
    // What could not be read is not known: shown as empty it would be taken for the truth,
    // and any change would write the defaults and an empty list over the user's words.
    if (!settings.Unreadable.empty()) {
        // A change or a word list for scripts is refused outright, while a plain display still
        // shows what was read but ends with status 2.
        if (request.Changes() || request.ListWords) {
            err << "lintor settings: " << settings.Unreadable << ": cannot be read"
                << (request.Changes() ? "; nothing was changed" : "") << "\n";
            return 2;
        }
        PrintSettings(settings, out);
        err << "lintor settings: " << settings.Unreadable << ": cannot be read\n";
        return 2;
    }
    // The refusal above has to come first, because ChangeSettings builds the new list from
    // settings.Words and cannot tell an unread list from an empty one.
    if (request.Changes()) {
        if (!ChangeSettings(settings, request, err)) {
            return 2;
        }
        settings = ReadStoredSettings();
    }
    if (request.ListWords) {
        // One word a line, for scripts: the format --add-words reads.
        for (const auto& word : settings.Words) {
            out << Platform::Utf16ToUtf8(word) << "\n";
        }
        // Returning here keeps the settings display out of the output, so it holds nothing but
        // words. Combined with a change, it lists the words as they stand afterwards.
        return 0;
    }
    PrintSettings(settings, out);
    return 0;
}

} // namespace Lintor::Host
