#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ULTSpellerClasses.h"

namespace Lintor::Platform {
class TCharsetConverter;
}

// One engine instance for one dictionary pair (<name>.aff and <name>.dic). The engine opens
// lazily at the first Spell or Suggest; words go to it in the dictionary's own encoding.
namespace Kelvo::Lang {

enum THunSpellState : std::uint8_t {
    hsNotOpened = 0,
    hsFailed = 1,
    hsLoaded = 2,
};

class THunSpell {
public:
    using TStringArray = Lintor::TStringArray;

    // Nothing is loaded or opened here. An empty folder means the folder of the module this
    // code is part of; an empty library name means the default engine library.
    explicit THunSpell(std::string dictionaryName, std::string dictionaryFolder = {},
                       std::string libraryName = {});
    ~THunSpell();
    THunSpell(const THunSpell&) = delete;
    THunSpell& operator=(const THunSpell&) = delete;

    // Word is UTF-8. False for every word while the engine cannot be opened.
    bool Spell(const std::string& word);
    // Word is UTF-8. The engine's suggestions in its order; 0 while it cannot be opened.
    std::int32_t Suggest(const std::string& word, TStringArray& suggestions);

    // Opens the engine now unless it is open or has failed to; true when it is open.
    bool EnsureOpen();
    // Loads the engine library as the first open does. Once it is loaded, wrappers may open
    // and be used on other threads, each wrapper on one thread at a time.
    bool LoadLibrary() const;
    // Another wrapper, not yet opened, for the same dictionary pair and engine library.
    std::unique_ptr<THunSpell> NewInstance() const;

    // Absolute, with a trailing separator.
    std::string GetDictionaryFolder() const;
    std::string GetDicFileName() const;
    std::string GetAffFileName() const;

    // The folder the dictionary is looked for in when none is given: the plug-in module's own.
    static std::string DefaultDictionaryFolder();
    // The code page of an encoding name as the engine reports it, 0 when not known.
    static std::int32_t CodePageOfEncoding(const std::string& encodingName);
    // Why a dictionary file cannot be handed to the engine ("missing", "not a regular file",
    // "empty"), or empty when it can. A FIFO or a folder in its place is refused unopened.
    static std::string DictionaryFileProblem(const std::string& path);

    THunSpellState GetState() const { return State; }
    // True once the engine holds the dictionary; its answers do not change after that.
    bool IsOpen() const { return Handle != nullptr; }
    std::int32_t GetCodePage() const { return CodePage; }
    const std::string& GetEncodingName() const { return EncodingName; }

private:
    void Open();
    std::string ToEngine(const std::string& word) const;
    std::u16string FromEngine(const char* text) const;

    std::string LibraryName;
    std::string DictionaryFolder;
    std::string DictionaryName;
    THunSpellState State = hsNotOpened;
    void* Handle = nullptr;
    std::int32_t CodePage = 0;
    std::string EncodingName;
    // For a code page other than 0 and UTF-8.
    std::unique_ptr<Lintor::Platform::TCharsetConverter> Converter;
};

} // namespace Kelvo::Lang
