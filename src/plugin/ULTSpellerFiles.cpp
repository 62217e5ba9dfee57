/*
 * Turns the settings and the remembered words into bytes and back, and moves them between disk and
 * a run. When a run begins, ReadSettingsFile and ReadWordListFile fill the caller's variables;
 * when it ends, WriteSettingsFiles stores both. The encoders and decoders touch no disk, and the
 * file access goes through Platform. The functions share no state: the config file name ties them
 * together, as the list's name is that name plus a suffix, and an empty name makes reads and
 * writes do nothing.
 */
#include "plugin/ULTSpellerFiles.h"

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/Files.h"

namespace Lintor {

namespace {

// Writes in place, so the string must already reach past offset + 1. The low byte goes first:
// 0x5AA5 is stored as A5 5A.
void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Starts at the highest byte, so that the byte at offset ends up lowest. Without the cast to
// unsigned char, a byte such as 0x80 could turn negative and its sign bits would overwrite the
// upper part of the value.
std::uint32_t GetU32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void AppendUnit(std::string& bytes, char16_t unit) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
}

// A temporary untouched this long belongs to a writer that died, not to one still at work.
constexpr std::chrono::seconds StaleTemporaryAge{60};

// Expects the config file name, not the list's, and covers both files of the pair from it.
void RemoveStaleTemporaries(const std::string& configFile) {
    Platform::RemoveStaleTemporaries(configFile, StaleTemporaryAge);
    Platform::RemoveStaleTemporaries(configFile + WordListSuffix, StaleTemporaryAge);
}

// The config file name of a file of the pair: the record's own, or the list's without ".items".
std::string ConfigFileOf(const std::string& fileName) {
    const std::string suffix = WordListSuffix;
    // The name must be longer than the suffix: a file called just ".items" keeps its name instead
    // of becoming empty.
    if (fileName.size() > suffix.size() &&
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0)
        return fileName.substr(0, fileName.size() - suffix.size());
    return fileName;
}

} // namespace

// The mask is applied on the way out and on the way in, so bits outside AllOptions neither reach
// the file nor come back from it.
std::uint32_t OptionsToStored(std::uint8_t options) {
    return options & AllOptions;
}

std::uint8_t StoredToOptions(std::uint32_t stored) {
    return static_cast<std::uint8_t>(stored & AllOptions);
}

// Bytes that no field covers stay zero. The same mode and options therefore give the same 256
// bytes each time, which lets HoldsAlready recognise an unchanged record by plain comparison.
std::string EncodeSettingsRecord(std::uint8_t workingMode, std::uint8_t options) {
    std::string bytes(SettingsRecordSize, '\0');
    PutU16(bytes, 0, SettingsMagic);
    PutU32(bytes, 4, workingMode);
    PutU32(bytes, 8, static_cast<std::uint32_t>(SettingsOptionCount));
    PutU32(bytes, 12, OptionsToStored(options));
    return bytes;
}

std::optional<TSpellerSettingsRecord> DecodeSettingsRecord(std::string_view bytes) {
    // Checked before any indexing, as the fixed offsets below rely on the full length.
    if (bytes.size() != SettingsRecordSize)
        return std::nullopt;
    TSpellerSettingsRecord record;
    record.Magic = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                              static_cast<unsigned char>(bytes[1]) << 8);
    record.WorkingMode = GetU32(bytes, 4);
    record.OptionCount = static_cast<std::int32_t>(GetU32(bytes, 8));
    record.Options = GetU32(bytes, 12);
    return record;
}

void ApplySettingsRecord(const TSpellerSettingsRecord& record, std::uint8_t& workingMode,
                         std::uint8_t& options) {
    workingMode = static_cast<std::uint8_t>(record.WorkingMode & 0xFF);
    // With a count of zero or less the caller's options stay as they were, while the mode above
    // has already been taken.
    if (record.OptionCount > 0)
        options = StoredToOptions(record.Options);
}

std::string EncodeWordList(const std::vector<std::u16string>& texts) {
    std::string bytes;
    // "ab" becomes 61 00 62 00 0D 00 0A 00. An empty text leaves a bare line end, which
    // DecodeWordList skips, so it does not come back.
    for (const std::u16string& text : texts) {
        for (char16_t unit : text)
            AppendUnit(bytes, unit);
        AppendUnit(bytes, u'\r');
        AppendUnit(bytes, u'\n');
    }
    return bytes;
}

// Copies the texts, so the result stays valid after the list is cleared.
std::vector<std::u16string> WordListTexts(const TUnknownWordList& list) {
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        texts.push_back(list.Words(i)->Text);
    return texts;
}

std::string EncodeWordList(const TUnknownWordList& list) {
    return EncodeWordList(WordListTexts(list));
}

std::vector<std::u16string> DecodeWordList(std::string_view bytes) {
    // The division drops an odd last byte: 7 bytes give 3 units, and the index 2 * i + 1 stays
    // inside the input.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    // The text ends at its first U+0000.
    units.resize(std::u16string_view(units.c_str()).size());

    std::vector<std::u16string> lines;
    // A byte-order mark written by an editor is no part of the first word.
    std::size_t position = !units.empty() && units[0] == u'\uFEFF' ? 1 : 0;
    // Each pass skips a run of line ends, then takes the text up to the next one. For "a", CR, LF,
    // CR, LF, "b" the first pass takes unit 0 and the second skips units 1 to 4 and takes unit 5.
    while (position < units.size()) {
        while (position < units.size() && (units[position] == u'\r' || units[position] == u'\n'))
            ++position;
        std::size_t end = units.find_first_of(u"\r\n", position);
        if (end == std::u16string::npos)
            end = units.size();
        // After trailing line ends, position is already at the end and there is no line left to
        // add.
        if (end > position)
            lines.push_back(units.substr(position, end - position));
        position = end;
    }
    return lines;
}

std::string GetTempFolder() {
    std::string temp = Platform::TempFolder();
    if (temp.empty())
        return {};
    // The parts are joined without a separator after the temporary folder, so that path has to end
    // in one. The result ends in one too, ready for a file name.
    std::string folder = temp + "Lintor" + Platform::PathSeparator;
    return Platform::MakePrivateFolder(folder) ? folder : std::string();
}

std::string NoSettingsFolderText() {
    return "no usable settings folder \"Lintor\" under " + Platform::TempFolder() +
           " (it must be a folder of your own that no one else can write)";
}

std::string GetConfigFileName() {
    std::string folder = GetTempFolder();
    return folder.empty() ? std::string() : folder + ConfigFileName;
}

void ReadSettingsFile(const std::string& fileName, std::uint8_t& workingMode,
                      std::uint8_t& options) {
    if (fileName.empty() || !Platform::FileExists(fileName))
        return;
    // The limit turns away a longer file, and decoding rejects a shorter one. In both cases the
    // caller keeps the mode and options it passed in.
    std::optional<std::string> bytes = Platform::ReadFileNoFollow(fileName, SettingsRecordSize);
    if (!bytes)
        return;
    if (std::optional<TSpellerSettingsRecord> record = DecodeSettingsRecord(*bytes))
        ApplySettingsRecord(*record, workingMode, options);
}

TWordListRead ReadWordListFile(const std::string& fileName, TUnknownWordList& list) {
    if (fileName.empty() || !Platform::PathPresent(fileName))
        return wlAbsent;
    // Something present that cannot be read is reported as unreadable, not absent: StoreSettings
    // relies on the difference to leave that list alone.
    std::optional<std::string> bytes = Platform::ReadFileNoFollow(fileName, MaxWordListSize);
    if (!bytes)
        return wlUnreadable;
    // Adds to whatever the list already holds; BeginRun clears it beforehand.
    for (const std::u16string& line : DecodeWordList(*bytes))
        list.AddWord(line);
    return wlRead;
}

namespace {

// True when the path is a regular file that holds the bytes already: replacing it would only
// cost a flush to disk, at the end of every run that changed nothing.
bool HoldsAlready(const std::string& path, std::string_view bytes) {
    // The reading refuses what is missing, no regular file, a link or longer than bytes.
    const std::optional<std::string> current = Platform::ReadFileNoFollow(path, bytes.size());
    return current && *current == bytes;
}

} // namespace

bool WriteSettingsFile(const std::string& fileName, std::uint8_t workingMode,
                       std::uint8_t options) {
    if (fileName.empty())
        return false;
    RemoveStaleTemporaries(fileName);
    const std::string record = EncodeSettingsRecord(workingMode, options);
    return HoldsAlready(fileName, record) || Platform::ReplaceFile(fileName, record);
}

bool WriteWordListFile(const std::string& fileName, const TUnknownWordList& list) {
    if (fileName.empty())
        return false;
    // The name given here is the list's, so it is cut back to the config name first; otherwise the
    // suffix would be appended twice.
    RemoveStaleTemporaries(ConfigFileOf(fileName));
    return Platform::ReplaceFile(fileName, EncodeWordList(list));
}

bool WriteSettingsFiles(const std::string& configFile, std::uint8_t workingMode,
                        std::uint8_t options, const std::vector<std::u16string>* words) {
    // Null leaves the list file alone, whereas an empty vector replaces it with an empty list.
    if (!words)
        return WriteSettingsFile(configFile, workingMode, options);
    if (configFile.empty())
        return false;
    RemoveStaleTemporaries(configFile);
    const std::string recordBytes = EncodeSettingsRecord(workingMode, options);
    const std::string listFile = configFile + WordListSuffix;
    const std::string listBytes = EncodeWordList(*words);
    if (HoldsAlready(configFile, recordBytes) && HoldsAlready(listFile, listBytes))
        return true;
    // Both new files are prepared before either is put in place, so a failure while writing them
    // out ends the call with the current pair still there.
    Platform::TPendingFile record(configFile, recordBytes);
    if (!record.Ready())
        return false;

    // The old list, kept aside so that it can go back should the record fail.
    std::optional<Platform::TPendingFile> oldList;
    // Whether oldList is set also records whether there was a list at all, which decides how the
    // change is undone below.
    if (Platform::PathPresent(listFile)) {
        oldList.emplace(listFile, Platform::TPendingFile::TKeepCurrent{});
        if (!oldList->Ready())
            return false;
    }
    Platform::TPendingFile list(listFile, listBytes);
    if (!list.Ready() || !list.Commit())
        return false;
    // The mode in the record decides whether the next run reads the words as misspelled or as
    // false alarms, so a new list must not stay beside an old record.
    if (record.Commit())
        return true;
    // Undoes the list's commit: an earlier list goes back, and where there was none the new file
    // is removed.
    if (oldList)
        oldList->Commit();
    else
        Platform::RemoveFile(listFile);
    return false;
}

} // namespace Lintor
