#include "hunspelldll.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <hunspell/hunspell.h>

// The engine's own, outside its public header: one more user of the shared character table
// (made by the first), and one fewer (the last frees it).
void initialize_utf_tbl();
void free_utf_tbl();

namespace {

Hunhandle* Checker(void* handle) {
    return static_cast<Hunhandle*>(handle);
}

// A readable, non-empty regular file (a link to one will do). Its kind is asked before it is
// opened, so that a FIFO in its place is refused instead of stalling the caller.
bool IsReadable(const char* path) {
    if (!path || !*path)
        return false;
    std::error_code error;
    const std::filesystem::path name(path);
    if (!std::filesystem::is_regular_file(name, error) ||
        std::filesystem::file_size(name, error) == 0 || error)
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// The engine shares one character table among all its UTF-8 checkers and counts their users
// without a lock as each checker is made and destroyed: done at once on two threads, a count can
// be lost, and the table freed while a checker still reads it. The table is made once, before
// the first checker, with a reserve of counts that lost ones can never use up, so that checkers
// are made and destroyed side by side (each further thread's checker reads the dictionary anew).
// The reserve is given back when this library is unloaded, and the table goes with it.
class TCharacterTableHold {
public:
    TCharacterTableHold() {
        for (int count = 0; count < kReserve; ++count)
            initialize_utf_tbl();
    }
    ~TCharacterTableHold() {
        for (int count = 0; count < kReserve; ++count)
            free_utf_tbl();
    }
    TCharacterTableHold(const TCharacterTableHold&) = delete;
    TCharacterTableHold& operator=(const TCharacterTableHold&) = delete;

private:
    static constexpr int kReserve = 1 << 20;
};

void HoldCharacterTable() {
    static const TCharacterTableHold hold;
}

void ClearList(char*** list) {
    if (list)
        *list = nullptr;
}

} // namespace

extern "C" {

void* hunspell_initialize(const char* affPath, const char* dicPath) {
    // The engine itself would open an unreadable pair as an empty checker, and block on a FIFO.
    if (!IsReadable(affPath) || !IsReadable(dicPath))
        return nullptr;
    HoldCharacterTable();
    return Hunspell_create(affPath, dicPath);
}

void hunspell_uninitialize(void* handle) {
    if (!handle)
        return;
    Hunspell_destroy(Checker(handle));
}

int32_t hunspell_spell(void* handle, const char* word) {
    if (!handle || !word)
        return 0;
    return Hunspell_spell(Checker(handle), word) != 0 ? 1 : 0;
}

int32_t hunspell_suggest(void* handle, const char* word, char*** list) {
    ClearList(list);
    if (!handle || !word || !list)
        return 0;
    int count = Hunspell_suggest(Checker(handle), list, word);
    if (count <= 0) {
        if (*list)
            Hunspell_free_list(Checker(handle), list, count < 0 ? 0 : count);
        ClearList(list);
        return 0;
    }
    return count;
}

int32_t hunspell_suggest_auto(void* handle, const char* word, char*** list) {
    ClearList(list);
    if (!handle || !word || !list || hunspell_spell(handle, word))
        return 0;
    return hunspell_suggest(handle, word, list);
}

void hunspell_suggest_free(void* handle, char** list, int32_t count) {
    if (!handle || !list)
        return;
    Hunspell_free_list(Checker(handle), &list, count < 0 ? 0 : count);
}

const char* hunspell_get_dic_encoding(void* handle) {
    if (!handle)
        return "";
    const char* name = Hunspell_get_dic_encoding(Checker(handle));
    return name ? name : "";
}

int32_t hunspell_put_word(void* handle, const char* word) {
    if (!handle || !word)
        return -1;
    return Hunspell_add(Checker(handle), word);
}

} // extern "C"
