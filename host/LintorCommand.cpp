// lintor's commands, callable in-process: main() and the command-line fuzz target share them.
#include "LintorCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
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
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "plugin/ULTSpellerFiles.h"

namespace Lintor::Host {

namespace {

const char* UsageText =
    "usage: lintor check [--batch] [--format text|json|csv|html|xlsx] [--output FILE]\n"
    "                    [--suggest N] [--include GLOB]... [--plugin PATH] [--max-size SIZE]\n"
    "                    [--timing] [--quiet] [--placeholders auto|none|LIST]\n"
    "                    [--accelerator CHAR|none]... [--no-skip-source-words] [--skip-fuzzy]\n"
    "                    [--words FILE]... FILE|FOLDER...   (- reads standard input)\n"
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

const char* CheckUsageText =
    "usage: lintor check [options] FILE|FOLDER...   (- reads standard input)\n"
    "\n"
    "Checks the German target texts of XLIFF 1.2/2.0, TMX, PO and TSV files, each folder searched\n"
    "for them (*.xlf *.xliff *.tmx *.po *.pot *.tsv *.tab), and reports the unknown words.\n"
    "\n"
    "  --batch            no review window: confirm the review as the check leaves it\n"
    "  -f, --format FMT   the report: text (the default), json, csv, html (one page) or xlsx\n"
    "                     (a workbook; needs --output)\n"
    "  -o, --output FILE  writes the report to FILE instead of standard output\n"
    "  --suggest N        up to N suggestions for each word (0 to 50)\n"
    "  --include GLOB     in folders, looks for files named so instead (repeatable)\n"
    "  --plugin PATH      the plug-in module (by default the one beside lintor)\n"
    "  --max-size SIZE    the largest file read: 256M unless given (K, M, G; at most 1024G)\n"
    "  --timing           tells how long reading, checking, suggesting and reporting took\n"
    "  -q, --quiet        no notices, only errors\n"
    "  --placeholders P   placeholders never checked: auto (the default: by each PO entry's\n"
    "                     format flags, else printf, qt, brace, double-brace, percent-name),\n"
    "                     none, or a list of printf, python, qt, brace, double-brace,\n"
    "                     percent-name, shell, ruby\n"
    "  --accelerator C    the accelerator marker taken out of a word when the source has one\n"
    "                     too (repeatable; _ and & unless given; none for no marker)\n"
    "  --skip-source-words, --no-skip-source-words\n"
    "                     set aside words that also stand in the segment's source (on)\n"
    "  --skip-fuzzy       leaves out fuzzy PO entries and XLIFF targets not translated yet\n"
    "  --words FILE       words never reported: one per line, # comments (repeatable)\n"
    "  -h, --help         this text\n"
    "\n"
    "Exit status: 0 nothing reported, 1 words reported, 2 an error or a file that could not be\n"
    "read (the others are still checked and reported).\n";

const char* InfoUsageText =
    "usage: lintor info [--plugin PATH]\n"
    "\n"
    "Shows what the plug-in declares and whether the engine library and the dictionary beside it\n"
    "work. Exit status 0 for a complete installation, else 2.\n"
    "\n"
    "  --plugin PATH      the plug-in module (by default the one beside lintor)\n"
    "  -h, --help         this text\n";

const std::vector<std::string> Commands = {"check", "info", "settings", "help"};
const std::vector<std::string> CheckOptions = {"--batch",
                                               "--format",
                                               "--output",
                                               "--suggest",
                                               "--include",
                                               "--plugin",
                                               "--max-size",
                                               "--timing",
                                               "--quiet",
                                               "--help",
                                               "--version",
                                               "--placeholders",
                                               "--accelerator",
                                               "--skip-source-words",
                                               "--no-skip-source-words",
                                               "--skip-fuzzy",
                                               "--words"};
const std::vector<std::string> InfoOptions = {"--plugin", "--help"};

bool HasValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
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
    bool SkipFuzzy = false;
    std::vector<std::string> WordFiles;
};

// Parses the common options; returns false after printing one line for a mistake.
bool ParseArguments(const std::vector<std::string>& arguments, TCheckArguments& parsed,
                    bool allowFiles, const char* command, TConsole& console) {
    bool onlyFiles = false;
    bool acceleratorGiven = false; // the first --accelerator replaces the default markers
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
            if (!allowFiles) {
                console.Err << "lintor " << command << ": unexpected argument \"" << argument
                            << "\"\n";
                return false;
            }
            parsed.Files.push_back(argument);
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        if (auto equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue) {
                return true;
            }
            if (i + 1 >= arguments.size()) {
                console.Err << "lintor " << command << ": " << name << " needs a value\n";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        if (name == "--") {
            onlyFiles = true;
        } else if (name == "--help" || name == "-h") {
            parsed.Help = true;
            return true;
        } else if (name == "--plugin") {
            if (!takeValue()) {
                return false;
            }
            parsed.Plugin = value;
        } else if (allowFiles && name == "--batch") {
            parsed.Batch = true;
        } else if (allowFiles && name == "--suggest") {
            if (!takeValue()) {
                return false;
            }
            if (value.empty() || value.size() > 3 ||
                value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(value) > MaxSuggestions) {
                console.Err << "lintor " << command << ": --suggest takes a number from 0 to "
                            << MaxSuggestions << ", not \"" << value << "\"\n";
                return false;
            }
            parsed.Suggest = std::stoul(value);
        } else if (allowFiles && name == "--include") {
            if (!takeValue()) {
                return false;
            }
            parsed.Includes.push_back(value);
        } else if (allowFiles && name == "--placeholders") {
            if (!takeValue()) {
                return false;
            }
            auto choice = ParsePlaceholderChoice(value);
            if (!choice) {
                console.Err << "lintor " << command << ": --placeholders takes auto, none or a "
                            << "list of " << PlaceholderNames() << ", not \"" << value << "\"\n";
                return false;
            }
            parsed.CheckText.Placeholders = *choice;
        } else if (allowFiles && name == "--accelerator") {
            if (!takeValue()) {
                return false;
            }
            std::u16string marker = Lintor::Platform::Utf8ToUtf16(value);
            if (value == "none") {
                parsed.CheckText.Accelerators.clear();
                acceleratorGiven = true;
            } else if (marker.size() == 1 && !Lintor::Platform::IsLetterOrDigit(marker[0]) &&
                       marker[0] > u' ') {
                if (!acceleratorGiven) {
                    parsed.CheckText.Accelerators.clear();
                    acceleratorGiven = true;
                }
                parsed.CheckText.Accelerators += marker;
            } else {
                console.Err << "lintor " << command << ": --accelerator takes one character "
                            << "that is no letter or digit (such as & or _), or none, not \""
                            << value << "\"\n";
                return false;
            }
        } else if (allowFiles && name == "--skip-source-words") {
            parsed.SkipSourceWords = true;
        } else if (allowFiles && name == "--no-skip-source-words") {
            parsed.SkipSourceWords = false;
        } else if (allowFiles && name == "--skip-fuzzy") {
            parsed.SkipFuzzy = true;
        } else if (allowFiles && name == "--words") {
            if (!takeValue()) {
                return false;
            }
            parsed.WordFiles.push_back(value);
        } else if (allowFiles && (name == "--quiet" || name == "-q")) {
            parsed.Quiet = true;
        } else if (allowFiles && name == "--timing") {
            parsed.Timing = true;
        } else if (allowFiles && (name == "--format" || name == "-f")) {
            if (!takeValue()) {
                return false;
            }
            if (value == "text") {
                parsed.Format = TReportFormat::Text;
            } else if (value == "json") {
                parsed.Format = TReportFormat::Json;
            } else if (value == "csv") {
                parsed.Format = TReportFormat::Csv;
            } else if (value == "html") {
                parsed.Format = TReportFormat::Html;
            } else if (value == "xlsx") {
                parsed.Format = TReportFormat::Xlsx;
            } else {
                console.Err << "lintor " << command << ": unknown report format \"" << value << "\""
                            << DidYouMean(value, {"text", "json", "csv", "html", "xlsx"})
                            << " (text, json, csv, html or xlsx)\n";
                return false;
            }
        } else if (allowFiles && name == "--max-size") {
            if (!takeValue()) {
                return false;
            }
            auto size = ParseSize(value);
            if (!size) {
                console.Err << "lintor " << command << ": --max-size takes a size such as 300M "
                            << "or 2G (1 byte to 1 TiB), not \"" << value << "\"\n";
                return false;
            }
            parsed.MaxSize = *size;
        } else if (allowFiles && (name == "--output" || name == "-o")) {
            if (!takeValue()) {
                return false;
            }
            parsed.Output = value;
        } else {
            console.Err << "lintor " << command << ": unknown option \"" << argument << "\""
                        << DidYouMean(name, allowFiles ? CheckOptions : InfoOptions) << " (lintor "
                        << command << " --help lists them)\n";
            return false;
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
        console.Out << InfoUsageText;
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

int RunCheckCommand(const std::vector<std::string>& arguments, TConsole& console) {
    auto started = std::chrono::steady_clock::now();
    TCheckArguments parsed;
    if (!ParseArguments(arguments, parsed, true, "check", console)) {
        return 2;
    }
    if (parsed.Help) {
        console.Out << CheckUsageText;
        return 0;
    }
    if (parsed.Files.empty()) {
        console.Err << "lintor check: no file to check (lintor check [options] FILE...)\n";
        return 2;
    }
    if (parsed.Format == TReportFormat::Xlsx && parsed.Output.empty()) {
        console.Err << "lintor check: --format xlsx writes a workbook: name its file with "
                       "--output FILE.xlsx\n";
        return 2;
    }
    if (std::count(parsed.Files.begin(), parsed.Files.end(), "-") > 1) {
        console.Err << "lintor check: - (standard input) can be read only once\n";
        return 2;
    }
    if (parsed.Batch) {
        Lintor::Platform::SetEnvironmentVariable(Lintor::ReviewModeVariable,
                                                 Lintor::ReviewModeConfirm);
    }
    bool windowless = Lintor::ReviewConfirmedUnattended();
    if (!windowless && !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY") &&
        !HasValue("QT_QPA_PLATFORM")) {
        console.Err << "lintor check: no display for the review window; use --batch to check "
                       "without it\n";
        return 2;
    }

    // Every file is read before the plug-in is loaded, so that all mistakes show at once; one
    // that cannot be read is named and the others are checked all the same.
    TInputList inputs = ExpandInputs(parsed.Files, parsed.Includes);
    for (const auto& error : inputs.Errors) {
        console.Err << "lintor: " << error << "\n";
    }
    std::vector<TBilingualFile> files;
    files.reserve(inputs.Files.size());
    std::size_t failed = inputs.Errors.size();
    for (const auto& path : inputs.Files) {
        try {
            files.push_back(ReadInputFile(path, console.In, parsed.MaxSize));
        } catch (const TReadError& error) {
            console.Err << "lintor: " << error.what() << "\n";
            ++failed;
        }
    }
    if (files.empty()) {
        return 2;
    }
    TProjectWords projectWords;
    for (const auto& path : parsed.WordFiles) {
        try {
            for (const auto& word : ReadWordFile(path)) {
                projectWords.Add(word);
            }
        } catch (const TReadError& error) {
            console.Err << "lintor: " << error.what() << "\n";
            return 2;
        }
    }
    std::size_t unfinished = 0;
    for (auto& file : files) {
        if (parsed.SkipFuzzy) {
            unfinished += static_cast<std::size_t>(std::erase_if(
                file.Segments, [](const auto& segment) { return segment.Unfinished; }));
        }
        for (auto& segment : file.Segments) {
            PrepareForCheck(segment, parsed.CheckText);
        }
    }
    for (const auto& file : files) {
        for (const auto& language : file.TargetLanguages) {
            if (!parsed.Quiet && !IsGermanLanguage(language)) {
                console.Err << "lintor: notice: " << file.Path << ": the target language is "
                            << language << ", not German; checking it anyway\n";
                break;
            }
        }
    }
    double readSeconds = SecondsSince(started);

    // A report file that cannot be written is found out now, not after a long check; an
    // earlier report stays until the new one is there.
    if (!parsed.Output.empty()) {
        std::error_code error;
        auto folder = std::filesystem::absolute(parsed.Output, error).parent_path();
        if (error || !std::filesystem::is_directory(folder) ||
            std::filesystem::is_directory(parsed.Output)) {
            console.Err << "lintor: " << parsed.Output << ": cannot write the report there\n";
            return 2;
        }
    }

    try {
        TPluginModule module(parsed.Plugin);
        auto functions = module.Functions();
        if (functions.empty()) {
            console.Err << "lintor: " << module.Path()
                        << ": the plug-in declares no check function\n";
            return 2;
        }
        std::string moduleFolder = std::filesystem::path(module.Path()).parent_path().string();
        // A file that is missing, empty or no regular file is found out before the check: the
        // engine would take every word for unknown, or wait forever on a FIFO.
        if (auto installation = InspectInstallation(moduleFolder, TInspection::Engine);
            !installation.Problem.empty()) {
            console.Err << "lintor: " << installation.Problem << "\n";
            return 2;
        }
        TRunSummary summary;
        TStoredSettings settings = ReadStoredSettings();
        if (windowless) {
            // Without its settings a batch run would check with defaults nobody chose.
            if (settings.FileName.empty()) {
                console.Err << "lintor: no usable settings folder \"Lintor\" under "
                            << Lintor::Platform::TempFolder()
                            << " (it must be a folder of your own that no one else can write); "
                               "a batch check needs its settings\n";
                return 2;
            }
            if (!settings.Unreadable.empty()) {
                console.Err << "lintor: " << settings.Unreadable
                            << ": cannot read the settings; a batch check needs them\n";
                return 2;
            }
            if (settings.WorkingMode != Lintor::FalseAlarmsMode && settings.Words.empty()) {
                // Nothing could ever be reported: a pipeline would take that for "clean".
                if (!WriteSettingsFile(settings.FileName, Lintor::FalseAlarmsMode,
                                       settings.Options)) {
                    console.Err << "lintor: " << settings.FileName
                                << ": cannot write the settings file\n";
                    return 2;
                }
                if (!parsed.Quiet) {
                    console.Err << "lintor: notice: misspellings mode without remembered "
                                   "misspellings reports nothing in a batch check: switched to "
                                   "false-alarms mode, so that every unknown word is reported\n";
                }
            } else if (settings.WorkingMode != Lintor::FalseAlarmsMode) {
                summary.OnlyRemembered = true;
            }
        }
        auto table = BuildSegmentTable(files);
        summary.Files = files.size();
        summary.Failed = failed;
        summary.Segments = table.size();
        summary.Unfinished = unfinished;
        for (const auto& file : files) {
            summary.Skipped += file.Skipped;
        }
        auto checkStarted = std::chrono::steady_clock::now();
        TCheckResult result = RunCheck(module, functions.front().Index, table);
        double checkSeconds = SecondsSince(checkStarted);
        if (result.Runaway) {
            console.Err << "lintor: " << module.Path()
                        << ": the plug-in gave more results than the segments hold words\n";
            return 2;
        }
        // No results means nothing found only after a confirmed review: the plug-in says which.
        if (result.ReviewResult == "failed") {
            auto installation = CheckInstallation(moduleFolder);
            console.Err << "lintor: "
                        << (installation.Problem.empty()
                                ? module.Path() + ": the check could not run: the plug-in's "
                                                  "speller is not ready"
                                : installation.Problem)
                        << "\n";
            return 2;
        }
        if (result.ReviewResult == "cancelled") {
            console.Err << "lintor: the review was cancelled; nothing is reported\n";
            return 2;
        }
        if (result.ReviewResult.empty() && result.Words.empty()) {
            console.Err << "lintor: " << module.Path()
                        << ": no results, and the plug-in does not say whether its review was "
                           "confirmed; nothing is reported\n";
            return 2;
        }
        if (result.ReviewResult == "confirmed-unsaved" && !parsed.Quiet) {
            console.Err << "lintor: notice: the plug-in could not save its settings and the "
                           "reviewed words in "
                        << settings.FileName << "\n";
        }
        if (result.StrayResults > 0 && !parsed.Quiet) {
            console.Err << "lintor: notice: the plug-in gave " << result.StrayResults
                        << (result.StrayResults == 1 ? " result" : " results")
                        << " for segments it was never sent; they are left out\n";
        }
        auto aside = SetAside(result, table, {parsed.SkipSourceWords, &projectWords});
        summary.SourceWordsSetAside = aside.SourceWords;
        summary.ProjectWordsSetAside = aside.ProjectWords;

        double suggestSeconds = 0;
        if (parsed.Suggest > 0 && !result.Words.empty()) {
            auto suggestStarted = std::chrono::steady_clock::now();
            std::vector<std::u16string> spellings;
            spellings.reserve(result.Words.size());
            for (const auto& word : result.Words) {
                spellings.push_back(FirstSpelling(word, table));
            }
            bool shown = false;
            auto progress = [&](std::size_t done, std::size_t total) {
                // Only where someone watches, and only once it takes long.
                if (parsed.Quiet || !console.ErrIsTerminal || SecondsSince(suggestStarted) < 1) {
                    return;
                }
                console.Err << "\rlintor: suggestions for " << done << " of " << total << " words"
                            << std::flush;
                shown = true;
            };
            auto suggestions =
                SuggestWords(spellings, parsed.Suggest, moduleFolder,
                             InspectInstallation(moduleFolder).Files.front().Path, progress);
            if (shown) {
                console.Err << "\r\x1b[K" << std::flush;
            }
            for (std::size_t i = 0; i < result.Words.size(); ++i) {
                result.Words[i].Suggestions = std::move(suggestions[i]);
            }
            suggestSeconds = SecondsSince(suggestStarted);
        }

        auto reportStarted = std::chrono::steady_clock::now();
        TReportOptions options;
        options.Suggestions = parsed.Suggest > 0;
        options.Format = parsed.Format;
        options.Colour = parsed.Output.empty() && parsed.Format == TReportFormat::Text &&
                         console.OutIsTerminal && !HasValue("NO_COLOR");
        if (parsed.Format == TReportFormat::Xlsx) {
            if (auto problem = WriteXlsxReport(parsed.Output, result, table, options);
                !problem.empty()) {
                console.Err << "lintor: " << parsed.Output << ": " << problem << "\n";
                return 2;
            }
        }
        std::ofstream outputFile;
        if (!parsed.Output.empty() && parsed.Format != TReportFormat::Xlsx) {
            outputFile.open(parsed.Output, std::ios::binary | std::ios::trunc);
            // Without the mark spreadsheet programs take the file for their own 8-bit code page.
            if (parsed.Format == TReportFormat::Csv) {
                outputFile << "\xEF\xBB\xBF";
            }
        }
        std::ostream& out = parsed.Output.empty() ? console.Out : outputFile;
        if (parsed.Format != TReportFormat::Xlsx) {
            WriteReport(out, result, table, summary, options);
        }
        out.flush();
        if (!out) {
            console.Err << "lintor: " << (parsed.Output.empty() ? "standard output" : parsed.Output)
                        << ": cannot write the report\n";
            return 2;
        }
        if (parsed.Timing) {
            double total = SecondsSince(started);
            char line[400];
            std::snprintf(line, sizeof line,
                          "lintor: timing: %zu segments; reading %.3f s, check run %.3f s (inside "
                          "the plug-in %.3f s), suggestions %.3f s, report %.3f s; outside the "
                          "plug-in %.3f s of %.3f s\n",
                          table.size(), readSeconds, checkSeconds, result.PluginSeconds,
                          suggestSeconds, SecondsSince(reportStarted), total - result.PluginSeconds,
                          total);
            console.Err << line;
        }
        if (failed > 0) {
            return 2;
        }
        return result.Words.empty() ? 0 : 1;
    } catch (const TPluginError& error) {
        console.Err << "lintor: " << error.what() << "\n";
        return 2;
    }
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
