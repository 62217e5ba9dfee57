// lintor's commands, callable in-process: main() and the command-line fuzz target share them.
#include "LintorCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "BilingualFile.h"
#include "CheckRun.h"
#include "CheckText.h"
#include "InputFiles.h"
#include "Installation.h"
#include "NearestName.h"
#include "PluginModule.h"
#include "ProjectWords.h"
#include "Report.h"
#include "SetAside.h"
#include "SettingsCommand.h"
#include "Suggestions.h"
#include "core/UReviewMode.h"
#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "plugin/ULTSpellerFiles.h"

namespace Lintor::Host {

namespace {

const char* UsageText =
    "usage: lintor check [--batch] [--format text|json|csv|html|xlsx] [--output FILE]\n"
    "                    [--suggest N] [--include GLOB]... [--plugin PATH] [--max-size SIZE]\n"
    "                    [--timing] [--quiet] [--placeholders auto|none|LIST]\n"
    "                    [--accelerator CHAR|none]... "
    "[--skip-source-words|--no-skip-source-words]\n"
    "                    [--skip-source-forms|--no-skip-source-forms]\n"
    "                    [--skip-source-compounds|--no-skip-source-compounds]\n"
    "                    [--skip-fuzzy] [--words FILE]... FILE|FOLDER...   (- reads standard "
    "input)\n"
    "       lintor info [--plugin PATH]\n"
    "       lintor settings [--mode false-alarms|misspellings] [--exclude NAME]...\n"
    "                       [--include NAME]... [--options N] [--defaults] [--clear-words]\n"
    "                       [--add-words FILE]... [--remove-words FILE]... [--list-words]\n"
    "       lintor --version\n"
    "\n"
    "check     checks the German target texts of XLIFF 1.2/2.0, TMX, PO and TSV files;\n"
    "          exit status 0: nothing reported, 1: words reported, 2: an error\n"
    "info      shows what the plug-in declares and whether its engine and dictionary are there\n"
    "settings  shows or changes the working mode, the exclusions and the remembered words\n"
    "\n"
    "lintor COMMAND --help tells more about a command.\n";

const char* CheckUsageHead =
    "usage: lintor check [options] FILE|FOLDER...   (- reads standard input)\n"
    "\n"
    "Checks the German target texts of XLIFF 1.2/2.0, TMX, PO and TSV files, each folder searched\n"
    "for them (*.xlf *.xliff *.tmx *.po *.pot *.tsv *.tab), and reports the unknown words.\n"
    "\n";

const char* CheckUsageTail =
    "\n"
    "Exit status: 0 nothing reported, 1 words reported, 2 an error or a file that could not be\n"
    "read (the others are still checked and reported).\n";

const char* InfoUsageHead =
    "usage: lintor info [--plugin PATH]\n"
    "\n"
    "Shows what the plug-in declares and whether the engine library and the dictionary beside it\n"
    "work. Exit status 0 for a complete installation, else 2.\n"
    "\n";

const std::vector<std::string> Commands = {"check", "info", "settings", "help"};

bool HasValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// What tells that none of the displays named in the environment can be reached, such as
// "the display \":1\" cannot be reached"; empty when one can be, or when the toolkit's
// platform is chosen by name.
std::string UnreachableDisplays() {
    if (HasValue("QT_QPA_PLATFORM")) {
        return {};
    }
    std::vector<std::string> names;
    if (HasValue("DISPLAY")) {
        if (Lintor::Platform::TX11DisplayHold().Reachable()) {
            return {};
        }
        names.push_back(std::string("\"") + std::getenv("DISPLAY") + "\"");
    }
    if (HasValue("WAYLAND_DISPLAY")) {
        if (Lintor::Platform::WaylandDisplayReachable()) {
            return {};
        }
        names.push_back(std::string("\"") + std::getenv("WAYLAND_DISPLAY") + "\"");
    }
    if (names.size() == 2) {
        return "neither the display " + names[0] + " nor " + names[1] + " can be reached";
    }
    return names.empty() ? std::string() : "the display " + names[0] + " cannot be reached";
}

std::string Utf8(const std::u16string& text) {
    return Lintor::Platform::Utf16ToUtf8(text);
}

// More would only lengthen the report: the engine's later suggestions are rarely of use.
constexpr std::size_t MaxSuggestions = 50;

// The name standard input goes by in reports and messages.
const char* StandardInputName = "<stdin>";

// "-" reads standard input; without an extension its content alone picks the format.
TBilingualFile ReadInputFile(const std::string& path, std::istream& in, std::size_t maxSize) {
    if (path != "-") {
        return ReadBilingualFile(path, maxSize);
    }
    return ReadBilingualStream(StandardInputName, in, maxSize);
}

// "200000", "64K", "512M", "2G" (powers of 1024); nullopt for anything else or 0.
std::optional<std::size_t> ParseSize(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits > 12 || text.size() > digits + 1) {
        return std::nullopt;
    }
    std::size_t value = std::stoull(text.substr(0, digits));
    int shift = 0;
    if (digits < text.size()) {
        switch (text[digits]) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            return std::nullopt;
        }
    }
    if (value == 0 || value > (std::size_t(1) << 40) >> shift) {
        return std::nullopt;
    }
    return value << shift;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TCheckArguments {
    bool Batch = false;
    bool Timing = false;
    bool Quiet = false;
    std::size_t Suggest = 0; // suggestions per word
    TReportFormat Format = TReportFormat::Text;
    std::string Output;
    std::string Plugin;
    std::size_t MaxSize = DefaultMaxFileSize;
    std::vector<std::string> Files;
    std::vector<std::string> Includes; // globs a folder is searched for
    bool Help = false;
    TCheckTextOptions CheckText;
    bool SkipSourceWords = true;
    bool SkipSourceForms = true;
    bool SkipSourceCompounds = false;
    bool SkipFuzzy = false;
    std::vector<std::string> WordFiles;
};

// One option parse: what it fills in, and where a mistake is told.
struct TOptionParse {
    TCheckArguments& Parsed;
    TConsole& Console;
    const char* Command;
    bool AcceleratorGiven = false; // the first --accelerator replaces the default markers

    std::ostream& Error() { return Console.Err << "lintor " << Command << ": "; }
};

// Applies an option with its value (empty for a flag); false after printing one line.
using TOptionAction = bool (*)(TOptionParse& parse, const std::string& value);

struct TOption {
    const char* Name;
    const char* Short; // "" for none
    const char* Value; // the value's name in the help; nullptr for a flag
    bool Info;         // lintor info takes it too
    // The help lines ('\n' between them); nullptr: told in the line of the option before.
    const char* Help;
    TOptionAction Apply;
};

template <bool TCheckArguments::*Flag, bool To>
bool SetFlag(TOptionParse& parse, const std::string&) {
    parse.Parsed.*Flag = To;
    return true;
}

template <std::string TCheckArguments::*Text>
bool SetText(TOptionParse& parse, const std::string& value) {
    parse.Parsed.*Text = value;
    return true;
}

template <std::vector<std::string> TCheckArguments::*Texts>
bool AddText(TOptionParse& parse, const std::string& value) {
    (parse.Parsed.*Texts).push_back(value);
    return true;
}

bool ApplyFormat(TOptionParse& parse, const std::string& value) {
    static const std::vector<std::string> names = {"text", "json", "csv", "html", "xlsx"};
    static const TReportFormat formats[] = {TReportFormat::Text, TReportFormat::Json,
                                            TReportFormat::Csv, TReportFormat::Html,
                                            TReportFormat::Xlsx};
    auto name = std::find(names.begin(), names.end(), value);
    if (name == names.end()) {
        parse.Error() << "unknown report format \"" << value << "\"" << DidYouMean(value, names)
                      << " (text, json, csv, html or xlsx)\n";
        return false;
    }
    parse.Parsed.Format = formats[name - names.begin()];
    return true;
}

bool ApplySuggest(TOptionParse& parse, const std::string& value) {
    if (value.empty() || value.size() > 3 ||
        value.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(value) > MaxSuggestions) {
        parse.Error() << "--suggest takes a number from 0 to " << MaxSuggestions << ", not \""
                      << value << "\"\n";
        return false;
    }
    parse.Parsed.Suggest = std::stoul(value);
    return true;
}

bool ApplyMaxSize(TOptionParse& parse, const std::string& value) {
    auto size = ParseSize(value);
    if (!size) {
        parse.Error() << "--max-size takes a size such as 300M or 2G (1 byte to 1 TiB), not \""
                      << value << "\"\n";
        return false;
    }
    parse.Parsed.MaxSize = *size;
    return true;
}

bool ApplyPlaceholders(TOptionParse& parse, const std::string& value) {
    auto choice = ParsePlaceholderChoice(value);
    if (!choice) {
        parse.Error() << "--placeholders takes auto, none or a list of " << PlaceholderNames()
                      << ", not \"" << value << "\"\n";
        return false;
    }
    parse.Parsed.CheckText.Placeholders = *choice;
    return true;
}

bool ApplyAccelerator(TOptionParse& parse, const std::string& value) {
    auto& markers = parse.Parsed.CheckText.Accelerators;
    std::u16string marker = Lintor::Platform::Utf8ToUtf16(value);
    if (value == "none") {
        markers.clear();
        parse.AcceleratorGiven = true;
        return true;
    }
    if (marker.size() != 1 || Lintor::Platform::IsLetterOrDigit(marker[0]) || marker[0] <= u' ') {
        parse.Error() << "--accelerator takes one character that is no letter or digit (such as "
                      << "& or _), or none, not \"" << value << "\"\n";
        return false;
    }
    if (!parse.AcceleratorGiven) {
        markers.clear();
        parse.AcceleratorGiven = true;
    }
    markers += marker;
    return true;
}

// lintor check's and lintor info's options, in the order the help tells them.
const TOption Options[] = {
    {"--batch", "", nullptr, false, "no review window: confirm the review as the check leaves it",
     SetFlag<&TCheckArguments::Batch, true>},
    {"--format", "-f", "FMT", false,
     "the report: text (the default), json, csv, html (one page) or xlsx\n"
     "(a workbook; needs --output)",
     ApplyFormat},
    {"--output", "-o", "FILE", false, "writes the report to FILE instead of standard output",
     SetText<&TCheckArguments::Output>},
    {"--suggest", "", "N", false, "up to N suggestions for each word (0 to 50)", ApplySuggest},
    {"--include", "", "GLOB", false, "in folders, looks for files named so instead (repeatable)",
     AddText<&TCheckArguments::Includes>},
    {"--plugin", "", "PATH", true, "the plug-in module (by default the one beside lintor)",
     SetText<&TCheckArguments::Plugin>},
    {"--max-size", "", "SIZE", false,
     "the largest file read: 256M unless given (K, M, G; at most 1024G)", ApplyMaxSize},
    {"--timing", "", nullptr, false,
     "tells how long reading, checking, suggesting and reporting took",
     SetFlag<&TCheckArguments::Timing, true>},
    {"--quiet", "-q", nullptr, false, "no notices, only errors",
     SetFlag<&TCheckArguments::Quiet, true>},
    {"--placeholders", "", "P", false,
     "placeholders never checked: auto (the default: by each PO entry's\n"
     "format flags, else printf, qt, brace, double-brace, percent-name),\n"
     "none, or a list of printf, python, qt, brace, double-brace,\n"
     "percent-name, shell, ruby",
     ApplyPlaceholders},
    {"--accelerator", "", "C", false,
     "the accelerator marker taken out of a word when the source has one\n"
     "too (repeatable; _ and & unless given; none for no marker)",
     ApplyAccelerator},
    {"--skip-source-words", "", nullptr, false,
     "set aside words that also stand in the segment's source (on)",
     SetFlag<&TCheckArguments::SkipSourceWords, true>},
    {"--no-skip-source-words", "", nullptr, false, nullptr,
     SetFlag<&TCheckArguments::SkipSourceWords, false>},
    {"--skip-source-forms", "", nullptr, false,
     "set aside source words with other marks or the ending -s or -es:\n"
     "\"Otomí\" for \"Otomi\", \"des Commits\" (on)",
     SetFlag<&TCheckArguments::SkipSourceForms, true>},
    {"--no-skip-source-forms", "", nullptr, false, nullptr,
     SetFlag<&TCheckArguments::SkipSourceForms, false>},
    {"--skip-source-compounds", "", nullptr, false,
     "set aside a source word joined with a word the dictionary knows or\n"
     "another source word: \"Portnummer\" from \"port number\" (off)",
     SetFlag<&TCheckArguments::SkipSourceCompounds, true>},
    {"--no-skip-source-compounds", "", nullptr, false, nullptr,
     SetFlag<&TCheckArguments::SkipSourceCompounds, false>},
    {"--skip-fuzzy", "", nullptr, false,
     "leaves out fuzzy PO entries and XLIFF targets not translated yet",
     SetFlag<&TCheckArguments::SkipFuzzy, true>},
    {"--words", "", "FILE", false, "words never reported: one per line, # comments (repeatable)",
     AddText<&TCheckArguments::WordFiles>},
    {"--help", "-h", nullptr, true, "this text", SetFlag<&TCheckArguments::Help, true>},
};

// The help's list of the options the command takes, one option (or pair) and its lines each.
std::string OptionHelp(bool info) {
    constexpr std::size_t HelpColumn = 21;
    std::string help;
    for (std::size_t i = 0; i < std::size(Options); ++i) {
        const TOption& option = Options[i];
        if ((info && !option.Info) || !option.Help) {
            continue;
        }
        std::string heading = "  ";
        if (*option.Short) {
            heading = heading + option.Short + ", ";
        }
        heading += option.Name;
        if (option.Value) {
            heading = heading + " " + option.Value;
        }
        for (std::size_t j = i + 1; j < std::size(Options) && !Options[j].Help; ++j) {
            heading = heading + ", " + Options[j].Name;
        }
        if (heading.size() < HelpColumn) {
            help += heading + std::string(HelpColumn - heading.size(), ' ');
        } else {
            help += heading + "\n" + std::string(HelpColumn, ' ');
        }
        for (const char* line = option.Help; *line; ++line) {
            help += *line;
            if (*line == '\n') {
                help += std::string(HelpColumn, ' ');
            }
        }
        help += "\n";
    }
    return help;
}

// The names a misspelt option is compared with.
std::vector<std::string> OptionNames(bool info) {
    std::vector<std::string> names;
    for (const auto& option : Options) {
        if (!info || option.Info) {
            names.emplace_back(option.Name);
        }
    }
    return names;
}

const TOption* FindOption(const std::string& name, bool info) {
    for (const auto& option : Options) {
        if ((name == option.Name || (*option.Short && name == option.Short)) &&
            (!info || option.Info)) {
            return &option;
        }
    }
    return nullptr;
}

// Parses the options of check (allowFiles) or info; returns false after printing one line for
// a mistake.
bool ParseArguments(const std::vector<std::string>& arguments, TCheckArguments& parsed,
                    bool allowFiles, const char* command, TConsole& console) {
    TOptionParse parse{parsed, console, command};
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
            if (!allowFiles) {
                parse.Error() << "unexpected argument \"" << argument << "\"\n";
                return false;
            }
            parsed.Files.push_back(argument);
            continue;
        }
        // "--name=value" gives the value in the same argument; a flag ignores it.
        auto equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        std::string name = argument.substr(0, equals);
        if (name == "--") {
            onlyFiles = true;
            continue;
        }
        const TOption* option = FindOption(name, !allowFiles);
        if (!option) {
            parse.Error() << "unknown option \"" << argument << "\""
                          << DidYouMean(name, OptionNames(!allowFiles)) << " (lintor " << command
                          << " --help lists them)\n";
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (option->Value) {
            if (i + 1 >= arguments.size()) {
                parse.Error() << name << " needs a value\n";
                return false;
            }
            value = arguments[++i];
        }
        if (!option->Apply(parse, value)) {
            return false;
        }
        if (parsed.Help) {
            return true;
        }
    }
    if (parsed.Plugin.empty()) {
        parsed.Plugin = console.DefaultPlugin;
    }
    return true;
}

int RunInfo(const std::vector<std::string>& arguments, TConsole& console) {
    TCheckArguments parsed;
    if (!ParseArguments(arguments, parsed, false, "info", console)) {
        return 2;
    }
    if (parsed.Help) {
        console.Out << InfoUsageHead << OptionHelp(true);
        return 0;
    }
    try {
        TPluginModule module(parsed.Plugin);
        console.Out << "Module:       " << module.Path() << "\n";
        console.Out << "Declaration:  " << Utf8(module.DeclareName()) << "\n";
        console.Out << "Title:        " << Utf8(module.Title()) << "\n";
        console.Out << "Description:  " << Utf8(module.Description()) << "\n";
        auto functions = module.Functions();
        console.Out << "Functions:" << (functions.empty() ? "    none" : "") << "\n";
        for (const auto& function : functions) {
            console.Out << "  " << function.Index << "  "
                        << Utf8(Lintor::Platform::AnsiToUtf16(function.Name)) << "\n";
        }
        std::string folder = std::filesystem::path(module.Path()).parent_path().string();
        TInstallation installation = CheckInstallation(folder);
        std::vector<std::string> missing;
        for (const auto& file : installation.Files) {
            console.Out << file.Role << ":" << std::string(14 - std::strlen(file.Role) - 1, ' ')
                        << file.Path;
            if (!file.Problem.empty()) {
                bool absent = file.Problem.ends_with(" is missing");
                console.Out << "  (" << (absent ? "missing" : file.Problem) << ")";
                if (absent) {
                    missing.push_back(std::filesystem::path(file.Path).filename().string());
                }
            }
            console.Out << "\n";
        }
        std::string problem;
        if (!missing.empty()) {
            problem = "missing";
            for (const auto& name : missing) {
                problem += " " + name;
            }
            problem += " next to the module";
        } else if (!installation.Problem.empty()) {
            problem = installation.Problem;
        } else if (functions.empty()) {
            problem = "the module declares no check function";
        } else {
            console.Out << "Known words:  found; the engine and the dictionary work\n";
        }
        if (!problem.empty()) {
            console.Out << "The installation is incomplete: " << problem << ".\n";
            console.Err << "lintor info: the installation is incomplete: " << problem << "\n";
            return 2;
        }
        console.Out << "The installation is complete.\n";
        return 0;
    } catch (const TPluginError& error) {
        console.Err << "lintor: " << error.what() << "\n";
        return 2;
    }
}

// One check run, step by step: the request, the inputs, the module, the check, the
// suggestions, the report. A step that ends the run has told why on standard error and
// returns false: exit status 2.
class TCheckCommand {
public:
    TCheckCommand(const TCheckArguments& parsed, TConsole& console,
                  std::chrono::steady_clock::time_point started)
        : Parsed(parsed), Console(console), Started(started) {}

    int Run() {
        if (!CheckRequest()) {
            return 2;
        }
        try {
            if (!ReadWhileBeginning()) {
                return 2;
            }
            const TPluginModule& module = *Held.Module;
            if (!Held.Run.Begun()) {
                if (!SwitchModeIfNeeded()) {
                    return 2;
                }
                Held.Run.Begin(module, FunctionIndex);
            }
            const auto& table = Held.Table = BuildSegmentTable(Files);
            Summary.Segments = table.size();
            auto checkStarted = std::chrono::steady_clock::now();
            TCheckResult& result = Held.Result = Held.Run.Run(table, Parsed.CheckText);
            double checkSeconds = SecondsSince(checkStarted);
            if (!TakeResult(module, result)) {
                return 2;
            }
            auto aside = SetAsideWords(result, table);
            Summary.SourceWordsSetAside = aside.SourceWords;
            Summary.SourceFormsSetAside = aside.SourceForms;
            Summary.ProjectWordsSetAside = aside.ProjectWords;
            double suggestSeconds = AddSuggestions(result, table);
            auto reportStarted = std::chrono::steady_clock::now();
            if (!Report(result, table)) {
                return 2;
            }
            if (Parsed.Timing) {
                TellTiming(table.size(), checkSeconds, result.PluginSeconds, suggestSeconds,
                           SecondsSince(reportStarted));
            }
            if (Summary.Failed > 0) {
                return 2;
            }
            return result.Words.empty() ? 0 : 1;
        } catch (const TPluginError& error) {
            Console.Err << "lintor: " << error.what() << "\n";
            return 2;
        }
    }

private:
    // Mistakes the arguments show before anything is read.
    bool CheckRequest() {
        if (Parsed.Files.empty()) {
            Console.Err << "lintor check: no file to check (lintor check [options] FILE...)\n";
            return false;
        }
        if (Parsed.Format == TReportFormat::Xlsx && Parsed.Output.empty()) {
            Console.Err << "lintor check: --format xlsx writes a workbook: name its file with "
                           "--output FILE.xlsx\n";
            return false;
        }
        if (std::count(Parsed.Files.begin(), Parsed.Files.end(), "-") > 1) {
            Console.Err << "lintor check: - (standard input) can be read only once\n";
            return false;
        }
        if (Parsed.Batch) {
            Lintor::Platform::SetEnvironmentVariable(Lintor::ReviewModeVariable,
                                                     Lintor::ReviewModeConfirm);
        }
        Windowless = Lintor::ReviewConfirmedUnattended();
        if (!Windowless && !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY") &&
            !HasValue("QT_QPA_PLATFORM")) {
            Console.Err << "lintor check: no display for the review window; use --batch to check "
                           "without it\n";
            return false;
        }
        return true;
    }

    // Every file is read before the check, so that all mistakes show at once; one that cannot
    // be read is named and the others are checked all the same. The files are read on other
    // threads while this one loads the module, asks its declaration and, in a batch run, begins
    // the check, so that the module opens its dictionary meanwhile. What that tells is held
    // back and told after the files' own mistakes, as when one step followed the other, and
    // only when the files could be read; a run begun for files that could not be read is
    // ended at once. Returns false when the module or the settings stop the check.
    bool ReadWhileBeginning() {
        TInputList inputs = ExpandInputs(Parsed.Files, Parsed.Includes);
        if (!CheckReportReplacesNoInput(inputs.Files)) {
            return false;
        }
        for (const auto& error : inputs.Errors) {
            Console.Err << "lintor: " << error << "\n";
        }
        Summary.Failed = inputs.Errors.size();
        std::vector<std::optional<TBilingualFile>> read(inputs.Files.size());
        std::vector<std::string> readErrors(inputs.Files.size());
        std::vector<std::exception_ptr> fatal(inputs.Files.size());
        std::exception_ptr readFailed; // the reading's own machinery failed, not a file
        auto readAll = [&] {
            try {
                ForEachFile(inputs.Files.size(), FileThreads, [&](std::size_t i) {
                    try {
                        read[i] = ReadInputFile(inputs.Files[i], Console.In, Parsed.MaxSize);
                    } catch (const TReadError& error) {
                        readErrors[i] = error.what();
                    } catch (...) {
                        fatal[i] = std::current_exception(); // ends the check where it came
                    }
                });
            } catch (...) {
                // On the reading thread an exception would end the process.
                readFailed = std::current_exception();
            }
            ReadSeconds = SecondsSince(Started);
        };
        std::ostringstream told;
        std::exception_ptr failed; // told where told is, after the files' mistakes
        bool ready = false;
        {
            std::jthread reading;
            try {
                reading = std::jthread(readAll);
            } catch (const std::system_error&) {
                readAll(); // no thread: one step after the other
            }
            try {
                ready = PrepareModule(told);
            } catch (const TPluginError& error) {
                told << "lintor: " << error.what() << "\n";
            } catch (...) {
                failed = std::current_exception();
            }
        }
        if (readFailed) {
            Held.Run.Abandon();
            std::rethrow_exception(readFailed);
        }
        if (!TakeInputs(read, readErrors, fatal)) {
            Held.Run.Abandon();
            return false;
        }
        Console.Err << told.str();
        if (failed) {
            std::rethrow_exception(failed);
        }
        return ready;
    }

    // The files read, named in the order of the files, then the word files.
    bool TakeInputs(std::vector<std::optional<TBilingualFile>>& read,
                    const std::vector<std::string>& readErrors,
                    const std::vector<std::exception_ptr>& fatal) {
        Files.reserve(read.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (fatal[i]) {
                Held.Run.Abandon();
                std::rethrow_exception(fatal[i]);
            }
            if (read[i]) {
                Files.push_back(std::move(*read[i]));
            } else {
                Console.Err << "lintor: " << readErrors[i] << "\n";
                ++Summary.Failed;
            }
        }
        if (Files.empty()) {
            return false;
        }
        for (const auto& path : Parsed.WordFiles) {
            try {
                for (const auto& word : ReadWordFile(path)) {
                    ProjectWords.Add(word);
                }
            } catch (const TReadError& error) {
                Console.Err << "lintor: " << error.what() << "\n";
                return false;
            }
        }
        PrepareSegments();
        return true;
    }

    // The report's place, the module and the stored settings, telling what is wrong into err;
    // begins the run when nothing is left to do before it.
    bool PrepareModule(std::ostream& err) {
        if (!CheckReportPath(err)) {
            return false;
        }
        const TPluginModule& module = Held.Module.emplace(Parsed.Plugin);
        if (!CheckModule(module, err) || !ReadSettings(err)) {
            return false;
        }
        // Only a batch run begins this early: it shows no window, and its settings are final.
        if (Windowless && !SwitchMode) {
            Held.Run.Begin(module, FunctionIndex);
        }
        return true;
    }

    void PrepareSegments() {
        for (auto& file : Files) {
            if (Parsed.SkipFuzzy) {
                Summary.Unfinished += static_cast<std::size_t>(std::erase_if(
                    file.Segments, [](const auto& segment) { return segment.Unfinished; }));
            }
            Summary.Skipped += file.Skipped;
        }
        Summary.Files = Files.size();
        for (const auto& file : Files) {
            for (const auto& language : file.TargetLanguages) {
                if (!Parsed.Quiet && !IsGermanLanguage(language)) {
                    Console.Err << "lintor: notice: " << file.Path << ": the target language is "
                                << language << ", not German; checking it anyway\n";
                    break;
                }
            }
        }
    }

    // A report file that cannot be written is found out now, not after a long check; an
    // earlier report stays until the new one is there.
    bool CheckReportPath(std::ostream& err) {
        if (Parsed.Output.empty()) {
            return true;
        }
        std::error_code error;
        auto folder = std::filesystem::absolute(Parsed.Output, error).parent_path();
        if (error || !std::filesystem::is_directory(folder) ||
            std::filesystem::is_directory(Parsed.Output)) {
            err << "lintor: " << Parsed.Output << ": cannot write the report there\n";
            return false;
        }
        return true;
    }

    // The report is written over its file: were that a file the check reads, the translation
    // or the word list would be gone, however the check went.
    bool CheckReportReplacesNoInput(const std::vector<std::string>& files) {
        if (Parsed.Output.empty()) {
            return true;
        }
        auto isOutput = [&](const std::string& path) {
            std::error_code error;
            return path != "-" && std::filesystem::equivalent(path, Parsed.Output, error);
        };
        auto input = std::find_if(files.begin(), files.end(), isOutput);
        if (input == files.end()) {
            input = std::find_if(Parsed.WordFiles.begin(), Parsed.WordFiles.end(), isOutput);
            if (input == Parsed.WordFiles.end()) {
                return true;
            }
        }
        Console.Err << "lintor: " << Parsed.Output << ": the report would replace " << *input
                    << ", which the check reads; name another --output\n";
        return false;
    }

    bool CheckModule(const TPluginModule& module, std::ostream& err) {
        auto functions = module.Functions();
        if (functions.empty()) {
            err << "lintor: " << module.Path() << ": the plug-in declares no check function\n";
            return false;
        }
        FunctionIndex = functions.front().Index;
        ModuleFolder = std::filesystem::path(module.Path()).parent_path().string();
        // A file that is missing, empty or no regular file is found out before the check: the
        // engine would take every word for unknown, or wait forever on a FIFO.
        if (auto installation = InspectInstallation(ModuleFolder, TInspection::Engine);
            !installation.Problem.empty()) {
            err << "lintor: " << installation.Problem << "\n";
            return false;
        }
        return true;
    }

    // A batch run needs the stored settings, and a working mode that can report something;
    // a mode that cannot is switched only once the files are read (SwitchModeIfNeeded).
    bool ReadSettings(std::ostream& err) {
        Settings = ReadStoredSettings();
        if (!Windowless) {
            return true;
        }
        // Without its settings a batch run would check with defaults nobody chose.
        if (Settings.FileName.empty()) {
            err << "lintor: " << Lintor::NoSettingsFolderText()
                << "; a batch check needs its settings\n";
            return false;
        }
        if (!Settings.Unreadable.empty()) {
            err << "lintor: " << Settings.Unreadable
                << ": cannot read the settings; a batch check needs them\n";
            return false;
        }
        // Without remembered words nothing hangs on the mode: the defaults serve, and the
        // switch below writes a whole record again.
        if (Settings.ModeUnknown() && !Settings.Words.empty()) {
            err << "lintor: " << Settings.FileName << ": " << NotASettingsRecordText()
                << "; a batch check needs its settings "
                   "(lintor settings --mode false-alarms or --mode misspellings writes them)\n";
            return false;
        }
        if (Settings.WorkingMode == Lintor::FalseAlarmsMode) {
            return true;
        }
        if (!Settings.Words.empty()) {
            Summary.OnlyRemembered = true;
            return true;
        }
        SwitchMode = true;
        return true;
    }

    bool SwitchModeIfNeeded() {
        if (!SwitchMode) {
            return true;
        }
        // Nothing could ever be reported: a pipeline would take that for "clean".
        if (!WriteSettingsFile(Settings.FileName, Lintor::FalseAlarmsMode, Settings.Options)) {
            Console.Err << "lintor: " << Settings.FileName << ": cannot write the settings file\n";
            return false;
        }
        if (!Parsed.Quiet) {
            Console.Err << "lintor: notice: misspellings mode without remembered misspellings "
                           "reports nothing in a batch check: switched to false-alarms mode, so "
                           "that every unknown word is reported\n";
        }
        return true;
    }

    // Whether the results stand: no results means nothing found only after a confirmed
    // review, and the plug-in says which.
    bool TakeResult(const TPluginModule& module, const TCheckResult& result) {
        if (result.Runaway) {
            Console.Err << "lintor: " << module.Path()
                        << ": the plug-in gave more results than the segments hold words\n";
            return false;
        }
        if (result.ReviewResult == "failed") {
            auto installation = CheckInstallation(ModuleFolder);
            Console.Err << "lintor: "
                        << (installation.Problem.empty()
                                ? module.Path() + ": the check could not run: the plug-in's "
                                                  "speller is not ready"
                                : installation.Problem)
                        << "\n";
            return false;
        }
        if (result.ReviewResult == "cancelled") {
            // A window that could not open ends the review as cancelled too: a stale DISPLAY,
            // say, in a remote shell.
            if (std::string displays = UnreachableDisplays(); !displays.empty()) {
                Console.Err << "lintor: the review window cannot open: " << displays
                            << "; nothing is reported (use --batch to check without the "
                               "window)\n";
            } else {
                Console.Err << "lintor: the review was cancelled; nothing is reported\n";
            }
            return false;
        }
        if (result.ReviewResult.empty() && result.Words.empty()) {
            Console.Err << "lintor: " << module.Path()
                        << ": no results, and the plug-in does not say whether its review was "
                           "confirmed; nothing is reported\n";
            return false;
        }
        if (result.ReviewResult == "confirmed-unsaved" && !Parsed.Quiet) {
            // A review in the window needs no settings folder: then say why there is none.
            Console.Err << "lintor: notice: the plug-in could not save its settings and the "
                           "reviewed words"
                        << (Settings.FileName.empty() ? ": " + Lintor::NoSettingsFolderText()
                                                      : " in " + Settings.FileName)
                        << "\n";
        }
        if (result.StrayResults > 0 && !Parsed.Quiet) {
            Console.Err << "lintor: notice: the plug-in gave " << result.StrayResults
                        << (result.StrayResults == 1 ? " result" : " results")
                        << " for segments it was never sent; they are left out\n";
        }
        return true;
    }

    // The seconds the suggestions took.
    TSetAsideCounts SetAsideWords(TCheckResult& result, const TSegmentTable& table) {
        TSetAsideOptions options;
        options.CheckText = Parsed.CheckText;
        options.SourceWords = Parsed.SkipSourceWords;
        options.SourceForms = Parsed.SkipSourceForms;
        options.SourceCompounds = Parsed.SkipSourceCompounds;
        options.ProjectWords = &ProjectWords;
        if (options.SourceCompounds) {
            options.Known =
                KnownWords(ModuleFolder, InspectInstallation(ModuleFolder).Files.front().Path);
        }
        return SetAside(result, table, options);
    }

    double AddSuggestions(TCheckResult& result, const TSegmentTable& table) {
        if (Parsed.Suggest == 0 || result.Words.empty()) {
            return 0;
        }
        auto suggestStarted = std::chrono::steady_clock::now();
        auto spellings = FirstSpellings(result.Words, table, Parsed.CheckText);
        bool shown = false;
        auto progress = [&](std::size_t done, std::size_t total) {
            // Only where someone watches, and only once it takes long.
            if (Parsed.Quiet || !Console.ErrIsTerminal || SecondsSince(suggestStarted) < 1) {
                return;
            }
            Console.Err << "\rlintor: suggestions for " << done << " of " << total << " words"
                        << std::flush;
            shown = true;
        };
        auto suggestions =
            SuggestWords(spellings, Parsed.Suggest, ModuleFolder,
                         InspectInstallation(ModuleFolder).Files.front().Path, progress);
        if (shown) {
            Console.Err << "\r\x1b[K" << std::flush;
        }
        for (std::size_t i = 0; i < result.Words.size(); ++i) {
            result.Words[i].Suggestions = std::move(suggestions[i]);
        }
        return SecondsSince(suggestStarted);
    }

    bool Report(const TCheckResult& result, const TSegmentTable& table) {
        TReportOptions options;
        options.CheckText = Parsed.CheckText;
        options.Suggestions = Parsed.Suggest > 0;
        options.Format = Parsed.Format;
        options.Colour = Parsed.Output.empty() && Parsed.Format == TReportFormat::Text &&
                         Console.OutIsTerminal && !HasValue("NO_COLOR");
        if (Parsed.Format == TReportFormat::Xlsx) {
            if (auto problem = WriteXlsxReport(Parsed.Output, result, table, options);
                !problem.empty()) {
                Console.Err << "lintor: " << Parsed.Output << ": " << problem << "\n";
                return false;
            }
            return true;
        }
        std::ofstream outputFile;
        if (!Parsed.Output.empty()) {
            outputFile.open(Parsed.Output, std::ios::binary | std::ios::trunc);
            // Without the mark spreadsheet programs take the file for their own 8-bit code page.
            if (Parsed.Format == TReportFormat::Csv) {
                outputFile << "\xEF\xBB\xBF";
            }
        }
        std::ostream& out = Parsed.Output.empty() ? Console.Out : outputFile;
        WriteReport(out, result, table, Summary, options);
        out.flush();
        if (!out) {
            Console.Err << "lintor: " << (Parsed.Output.empty() ? "standard output" : Parsed.Output)
                        << ": cannot write the report\n";
            return false;
        }
        return true;
    }

    void TellTiming(std::size_t segments, double checkSeconds, double pluginSeconds,
                    double suggestSeconds, double reportSeconds) {
        double total = SecondsSince(Started);
        char line[400];
        std::snprintf(line, sizeof line,
                      "lintor: timing: %zu segments; reading %.3f s, check run %.3f s (inside the "
                      "plug-in %.3f s), suggestions %.3f s, report %.3f s; outside the plug-in "
                      "%.3f s of %.3f s\n",
                      segments, ReadSeconds, checkSeconds, pluginSeconds, suggestSeconds,
                      reportSeconds, total - pluginSeconds, total);
        Console.Err << line;
    }

    const TCheckArguments& Parsed;
    TConsole& Console;
    std::chrono::steady_clock::time_point Started;
    // What the check holds to its end: the module, the segment table and the results.
    struct THeld {
        std::optional<TPluginModule> Module;
        TSegmentTable Table;
        TCheckResult Result;
        TCheckRun Run; // on the module above; its going ends no run
    } Held;
    bool Windowless = false;
    bool SwitchMode = false; // misspellings mode without remembered misspellings, in a batch run
    std::vector<TBilingualFile> Files;
    TProjectWords ProjectWords;
    double ReadSeconds = 0;
    std::int32_t FunctionIndex = 0;
    std::string ModuleFolder;
    TStoredSettings Settings;
    TRunSummary Summary;
};

int RunCheckCommand(const std::vector<std::string>& arguments, TConsole& console) {
    auto started = std::chrono::steady_clock::now();
    TCheckArguments parsed;
    if (!ParseArguments(arguments, parsed, true, "check", console)) {
        return 2;
    }
    if (parsed.Help) {
        console.Out << CheckUsageHead << OptionHelp(false) << CheckUsageTail;
        return 0;
    }
    auto command = std::make_unique<TCheckCommand>(parsed, console, started);
    const int status = command->Run();
    // The process ends next: what the check holds goes back to the system with it, at once,
    // instead of block by block, and the module stays loaded to the end.
    if (console.ProcessEndsAfter) {
        static_cast<void>(command.release());
    }
    return status;
}

} // namespace

int RunLintor(std::vector<std::string> arguments, TConsole& console) {
    if (arguments.empty()) {
        console.Err << UsageText;
        return 2;
    }
    std::string command = arguments.front();
    arguments.erase(arguments.begin());
    try {
        if (command == "check") {
            return RunCheckCommand(arguments, console);
        }
        if (command == "info") {
            return RunInfo(arguments, console);
        }
        if (command == "settings") {
            return RunSettingsCommand(arguments, console.Out, console.Err);
        }
        if (command == "help" || command == "--help" || command == "-h") {
            console.Out << UsageText;
            return 0;
        }
        if (command == "--version" || command == "version") {
            console.Out << "lintor " << LINTOR_VERSION << "\n";
            return 0;
        }
        console.Err << "lintor: unknown command \"" << command << "\""
                    << DidYouMean(command, Commands) << "\n"
                    << UsageText;
        return 2;
    } catch (const std::bad_alloc&) {
        console.Err << "lintor: out of memory\n";
        return 2;
    } catch (const std::exception& error) {
        console.Err << "lintor: " << error.what() << "\n";
        return 2;
    }
}

} // namespace Lintor::Host
