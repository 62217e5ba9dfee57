#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/UExclusionOptions.h"
#include "core/ULTSpellerClasses.h"
#include "core/UWorkingModes.h"

// The files that carry the working mode, the options and the remembered words from one run
// to the next: a 256-byte settings record and a UTF-16 word list beside it. The encoders and
// decoders work on bytes only; the file functions around them absorb every failure.
namespace Lintor {

inline constexpr std::size_t SettingsRecordSize = 256;
inline constexpr std::uint16_t SettingsMagic = 0x5AA5;
inline constexpr std::int32_t SettingsOptionCount = ExclusionOptionCount;
inline constexpr const char* ConfigFileName = "LintorQASpellerF1.cfg";
inline constexpr const char* WordListSuffix = ".items";

// The six option bits, bit for bit, in their stored 32-bit form and back.
std::uint32_t OptionsToStored(std::uint8_t options);
std::uint8_t StoredToOptions(std::uint32_t stored);

// The settings record as it lies in the file (little-endian).
struct TSpellerSettingsRecord {
    std::uint16_t Magic = SettingsMagic;            // offset 0, not checked on reading
    std::uint32_t WorkingMode = DefaultWorkingMode; // offset 4, only its low byte is taken
    std::int32_t OptionCount = SettingsOptionCount; // offset 8, options taken only when > 0
    std::uint32_t Options = DefaultOptions;         // offset 12, the stored form
};

// The 256 bytes for a working mode and an option byte.
std::string EncodeSettingsRecord(std::uint8_t workingMode, std::uint8_t options);
// The record in exactly 256 bytes; nullopt for any other size.
std::optional<TSpellerSettingsRecord> DecodeSettingsRecord(std::string_view bytes);
// Takes the working mode, and the options when the record carries any.
void ApplySettingsRecord(const TSpellerSettingsRecord& record, std::uint8_t& workingMode,
                         std::uint8_t& options);

// Each text followed by CR LF, as UTF-16 little-endian units without a byte-order mark.
std::string EncodeWordList(const std::vector<std::u16string>& texts);
// The Text of every entry, in the list's order.
std::string EncodeWordList(const TUnknownWordList& list);
// The non-empty lines up to the first U+0000 unit; CR, LF or both end a line. A byte-order
// mark at the start is skipped, a trailing odd byte ignored; lines are not trimmed.
std::vector<std::u16string> DecodeWordList(std::string_view bytes);

// The settings folder "Lintor/" under the temporary folder, created when missing; empty when
// there is none or it is not safe to use (a symlink, someone else's, writable by others).
std::string GetTempFolder();
// What a message says when GetTempFolder is empty: the folder looked for and what it must be.
std::string NoSettingsFolderText();
// The settings folder + "LintorQASpellerF1.cfg", or empty when there is no settings folder.
std::string GetConfigFileName();

// Largest word-list file read. Far beyond any real list (some million words); a larger file is
// not read, and kept.
inline constexpr std::size_t MaxWordListSize = std::size_t(64) << 20;

// How reading the word list went. A list that is there but could not be read whole (too
// large, unreadable, not a regular file) must never be replaced by what a run makes of it.
enum TWordListRead : std::uint8_t {
    wlAbsent = 0,     // no file: the list starts empty
    wlRead = 1,       // every word of the file is in the list
    wlUnreadable = 2, // the file is there, but none of it was taken
};

// Each of these does nothing when the name is empty or the file cannot be used.
void ReadSettingsFile(const std::string& fileName, std::uint8_t& workingMode,
                      std::uint8_t& options);
TWordListRead ReadWordListFile(const std::string& fileName, TUnknownWordList& list);
// True when the file now holds the new content; on failure the old file is left in place.
bool WriteSettingsFile(const std::string& fileName, std::uint8_t workingMode, std::uint8_t options);
bool WriteWordListFile(const std::string& fileName, const TUnknownWordList& list);

// Writes the settings record and, when words are given, the word list beside it, as one
// change: both are written out first, then the list is put in place and the record last;
// should the record fail, the old list is put back. True when both now hold the new content;
// on false both are as they were. Leftovers of writers that died are removed first.
bool WriteSettingsFiles(const std::string& configFile, std::uint8_t workingMode,
                        std::uint8_t options, const std::vector<std::u16string>* words);
// The texts of a list, in its order, as the word list holds them.
std::vector<std::u16string> WordListTexts(const TUnknownWordList& list);

} // namespace Lintor
