/*
 * Spell checks words and collects suggestions through an engine library bound at run time, one
 * engine handle per object. Spell and Suggest open the engine on first need: Open loads the
 * library, checks both dictionary files, creates the handle and picks a converter from the
 * encoding the engine reports. Each word then goes through ToEngine before the call, and
 * suggestions come back through FromEngine as UTF-16. The library's entry points are shared by the
 * whole process, while state, handle and converter belong to the object.
 */
#include "engine/UHunSpell.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/UHunSpellLib.h"
#include "platform/Charset.h"
#include "platform/DynamicLibrary.h"
#include "platform/Files.h"

namespace Kelvo::Lang {
namespace {

constexpr std::int32_t cpUtf8 = 65001;

// The comparison ignores case but not punctuation, so the ISO and UTF names are listed both with
// and without the hyphen after the prefix.
struct TEncodingRow {
    const char* Name;
    std::int32_t CodePage;
};

// First match wins.
constexpr TEncodingRow EncodingTable[] = {
    {"ISO-8859-1", 28591}, {"ISO-8859-2", 28592},  {"ISO-8859-3", 28593},  {"ISO-8859-4", 28594},
    {"ISO-8859-5", 28595}, {"ISO-8859-6", 28596},  {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},
    {"ISO-8859-9", 28599}, {"ISO-8859-13", 28603}, {"ISO-8859-15", 28605}, {"UTF-7", 65000},
    {"UTF-8", 65001},      {"KOI8-R", 20866},      {"KOI8-U", 21866},      {"ISO8859-1", 28591},
    {"ISO8859-2", 28592},  {"ISO8859-3", 28593},   {"ISO8859-4", 28594},   {"ISO8859-5", 28595},
    {"ISO8859-6", 28596},  {"ISO8859-7", 28597},   {"ISO8859-8", 28598},   {"ISO8859-9", 28599},
    {"ISO8859-13", 28603}, {"ISO8859-15", 28605},  {"UTF7", 65000},        {"UTF8", 65001},
};

// Changes a to z only, whatever the locale; other bytes pass through as they are.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
    std::string_view other = b;
    // Equal sizes also keep other[i] in range in the loop below.
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(other[i]))
            return false;
    return true;
}

std::string WithTrailingSeparator(std::filesystem::path folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != Lintor::Platform::PathSeparator)
        text += Lintor::Platform::PathSeparator;
    return text;
}

} // namespace

THunSpell::THunSpell(std::string dictionaryName, std::string dictionaryFolder,
                     std::string libraryName)
    : LibraryName(std::move(libraryName)), DictionaryFolder(std::move(dictionaryFolder)),
      DictionaryName(std::move(dictionaryName)) {}

THunSpell::~THunSpell() {
    if (Handle) {
        // The slot is null again after UnloadEngineLibrary; the handle is then dropped without
        // calling into the released library.
        if (auto uninitialize = Lintor::EngineEntryPoints().Uninitialize)
            uninitialize(Handle);
        Handle = nullptr;
    }
}

std::string THunSpell::DefaultDictionaryFolder() {
    std::filesystem::path module = Lintor::Platform::ModuleFileName();
    if (module.empty())
        return {};
    return WithTrailingSeparator(module.parent_path());
}

// "iso8859-2" matches the row "ISO8859-2" and gives 28592. An unlisted name gives 0, which makes
// ToEngine and FromEngine use the system's ANSI conversion.
std::int32_t THunSpell::CodePageOfEncoding(const std::string& encodingName) {
    for (const TEncodingRow& row : EncodingTable)
        if (SameIgnoringAsciiCase(encodingName, row.Name))
            return row.CodePage;
    return 0;
}

std::string THunSpell::DictionaryFileProblem(const std::string& path) {
    std::error_code error;
    // Links are followed: an installation may link its dictionary from elsewhere.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (path.empty() || !std::filesystem::exists(status))
        return "missing";
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    // On failure file_size returns the largest possible value, not 0, so the error is tested as
    // well; both cases are reported as "empty".
    if (std::filesystem::file_size(path, error) == 0 || error)
        return "empty";
    return {};
}

std::string THunSpell::GetDictionaryFolder() const {
    if (DictionaryFolder.empty())
        return DefaultDictionaryFolder();
    std::error_code error;
    // A relative folder is resolved against the working directory at each call, not once at
    // construction. If that fails, the folder is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(DictionaryFolder, error);
    return WithTrailingSeparator(error ? std::filesystem::path(DictionaryFolder) : absolute);
}

std::string THunSpell::GetDicFileName() const {
    // Without a name there is no path at all, rather than a file called ".dic" in the folder.
    return DictionaryName.empty() ? std::string() : GetDictionaryFolder() + DictionaryName + ".dic";
}

std::string THunSpell::GetAffFileName() const {
    return DictionaryName.empty() ? std::string() : GetDictionaryFolder() + DictionaryName + ".aff";
}

void THunSpell::Open() {
    if (State == hsFailed || Handle)
        return;
    // Runs on the first attempt only. A library that cannot be loaded sets hsFailed, and this
    // object does not try again.
    if (State == hsNotOpened) {
        EncodingName.clear();
        CodePage = 0;
        Converter.reset();
        if (!Lintor::LoadEngineLibrary(LibraryName)) {
            State = hsFailed;
            return;
        }
    }
    if (DictionaryName.empty()) {
        State = hsFailed;
        return;
    }
    State = hsLoaded;
    const std::string dicFileName = GetDicFileName();
    const std::string affFileName = GetAffFileName();
    if (!DictionaryFileProblem(dicFileName).empty() ||
        !DictionaryFileProblem(affFileName).empty()) {
        State = hsFailed;
        return;
    }
    const Lintor::TEngineEntryPoints& engine = Lintor::EngineEntryPoints();
    // File names are native 8-bit text here already.
    Handle =
        engine.Initialize ? engine.Initialize(affFileName.c_str(), dicFileName.c_str()) : nullptr;
    // State stays hsLoaded here, so a later call tries the engine again without reloading the
    // library. A non-null Handle, not hsLoaded, is what tells that the engine is open.
    if (!Handle)
        return;
    const char* encoding = engine.GetDicEncoding ? engine.GetDicEncoding(Handle) : nullptr;
    EncodingName = encoding ? encoding : "";
    CodePage = CodePageOfEncoding(EncodingName);
    Converter.reset();
    if (CodePage != 0 && CodePage != cpUtf8) {
        Converter = std::make_unique<Lintor::Platform::TCharsetConverter>(
            static_cast<std::uint32_t>(CodePage));
        // Without a valid converter the words take the ANSI path, although CodePage keeps its
        // value.
        if (!Converter->IsValid())
            Converter.reset();
    }
}

// With code page 28591, "é" arrives as the UTF-8 bytes C3 A9, becomes U+00E9 in UTF-16 and leaves
// as the single byte E9. A UTF-8 dictionary gets the word unchanged.
std::string THunSpell::ToEngine(const std::string& word) const {
    if (CodePage == cpUtf8)
        return word;
    std::u16string text = Lintor::Platform::Utf8ToUtf16(word);
    if (Converter)
        return Converter->FromUtf16(text);
    return Lintor::Platform::Utf16ToAnsi(text);
}

std::u16string THunSpell::FromEngine(const char* text) const {
    if (!text)
        return {};
    if (CodePage == cpUtf8)
        return Lintor::Platform::Utf8ToUtf16(text);
    if (Converter)
        return Converter->ToUtf16(text);
    return Lintor::Platform::AnsiToUtf16(text);
}

bool THunSpell::EnsureOpen() {
    if (!Handle)
        Open();
    return Handle != nullptr;
}

bool THunSpell::LoadLibrary() const {
    return Lintor::LoadEngineLibrary(LibraryName);
}

std::unique_ptr<THunSpell> THunSpell::NewInstance() const {
    return std::make_unique<THunSpell>(DictionaryName, DictionaryFolder, LibraryName);
}

bool THunSpell::Spell(const std::string& word) {
    if (!Handle)
        Open();
    if (!Handle)
        return false;
    auto spell = Lintor::EngineEntryPoints().Spell;
    // The converted word is a temporary that lives until the call returns, so the pointer must not
    // be kept beyond this statement.
    return spell && spell(Handle, ToEngine(word).c_str()) != 0;
}

std::int32_t THunSpell::Suggest(const std::string& word, TStringArray& suggestions) {
    // Cleared before anything can fail, so a return of 0 never leaves the previous word's
    // suggestions behind.
    suggestions.clear();
    if (!Handle)
        Open();
    if (!Handle)
        return 0;
    const Lintor::TEngineEntryPoints& engine = Lintor::EngineEntryPoints();
    if (!engine.Suggest)
        return 0;
    char** list = nullptr;
    const std::int32_t count = engine.Suggest(Handle, ToEngine(word).c_str(), &list);
    // The list goes back to the engine whatever the conversion does.
    struct TListRelease {
        void* Handle;
        char** List;
        std::int32_t Count;
        ~TListRelease() {
            if (auto suggestFree = Lintor::EngineEntryPoints().SuggestFree)
                suggestFree(Handle, List, Count);
        }
    } release{Handle, list, count};
    // A negative count must not reach the cast to size_t, where it would become a huge
    // reservation.
    if (list && count > 0) {
        suggestions.reserve(static_cast<size_t>(count));
        // The texts are copied into the caller's array before release hands the list back. A null
        // entry becomes an empty string and still counts.
        for (std::int32_t i = 0; i < count; ++i)
            suggestions.push_back(FromEngine(list[i]));
    }
    return static_cast<std::int32_t>(suggestions.size());
}

} // namespace Kelvo::Lang
