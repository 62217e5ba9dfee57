// A stand-in engine library that records how it is called. Built twice: complete, and
// without hunspell_put_word (FAKE_ENGINE_OMIT_PUT_WORD), to show that such a library is refused.
// Its checkers may be made and used on several threads at once, as the speller's are.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

struct TFakeState {
    std::map<std::string, int> Calls;
    std::string Encoding = "UTF-8";
    int InitFailures = 0;
    int InitThrows = 0;
    std::string LastAffPath, LastDicPath, LastWord;
    void* LastFreedList = nullptr;
    std::int32_t LastFreedCount = -1;
    char** LastList = nullptr;
};

TFakeState State;
int HandleObject;
std::recursive_mutex StateLock;

void Count(const char* name) {
    const std::lock_guard<std::recursive_mutex> hold(StateLock);
    ++State.Calls[name];
}

} // namespace

FAKE_API void fake_reset() {
    State = TFakeState();
}
FAKE_API int fake_calls(const char* name) {
    const std::lock_guard<std::recursive_mutex> hold(StateLock);
    return State.Calls[name];
}
FAKE_API void fake_set_encoding(const char* name) {
    State.Encoding = name;
}
FAKE_API void fake_set_init_failures(int count) {
    State.InitFailures = count;
}
// The next count openings run out of memory, as the engine's own does when it cannot hold the
// dictionary: std::bad_alloc leaves hunspell_initialize.
FAKE_API void fake_set_init_throws(int count) {
    const std::lock_guard<std::recursive_mutex> hold(StateLock);
    State.InitThrows = count;
}
FAKE_API const char* fake_last_word() {
    return State.LastWord.c_str();
}
FAKE_API const char* fake_last_aff_path() {
    return State.LastAffPath.c_str();
}
FAKE_API const char* fake_last_dic_path() {
    return State.LastDicPath.c_str();
}
// True when the last list handed out came back to hunspell_suggest_free, with its count.
FAKE_API int fake_list_freed(std::int32_t count) {
    return State.LastList && State.LastFreedList == State.LastList && State.LastFreedCount == count;
}
FAKE_API void* fake_handle() {
    return &HandleObject;
}

FAKE_API void* hunspell_initialize(const char* affPath, const char* dicPath) {
    const std::lock_guard<std::recursive_mutex> hold(StateLock);
    Count("hunspell_initialize");
    if (State.InitThrows > 0) {
        --State.InitThrows;
        throw std::bad_alloc();
    }
    State.LastAffPath = affPath ? affPath : "";
    State.LastDicPath = dicPath ? dicPath : "";
    if (State.InitFailures > 0) {
        --State.InitFailures;
        return nullptr;
    }
    return &HandleObject;
}

FAKE_API void hunspell_uninitialize(void* handle) {
    Count(handle == &HandleObject ? "hunspell_uninitialize" : "hunspell_uninitialize(bad)");
}

// Knows every word that starts with "ok"; runs out of memory on "oom".
FAKE_API std::int32_t hunspell_spell(void*, const char* word) {
    const std::lock_guard<std::recursive_mutex> hold(StateLock);
    Count("hunspell_spell");
    State.LastWord = word;
    if (std::strcmp(word, "oom") == 0)
        throw std::bad_alloc();
    return std::strncmp(word, "ok", 2) == 0 ? 1 : 0;
}

// Suggests the word itself and "ok": two strings, in the engine's own allocation.
FAKE_API std::int32_t hunspell_suggest(void*, const char* word, char*** list) {
    Count("hunspell_suggest");
    State.LastWord = word;
    char** strings = static_cast<char**>(std::malloc(2 * sizeof(char*)));
    strings[0] = strdup(word);
    strings[1] = strdup("ok");
    *list = strings;
    State.LastList = strings;
    return 2;
}

FAKE_API std::int32_t hunspell_suggest_auto(void*, const char*, char*** list) {
    Count("hunspell_suggest_auto");
    *list = nullptr;
    return 0;
}

FAKE_API void hunspell_suggest_free(void*, char** list, std::int32_t count) {
    Count("hunspell_suggest_free");
    State.LastFreedList = list;
    State.LastFreedCount = count;
    for (std::int32_t i = 0; list && i < count; ++i)
        std::free(list[i]);
    std::free(list);
}

FAKE_API const char* hunspell_get_dic_encoding(void*) {
    Count("hunspell_get_dic_encoding");
    return State.Encoding.c_str();
}

#ifndef FAKE_ENGINE_OMIT_PUT_WORD
FAKE_API std::int32_t hunspell_put_word(void*, const char*) {
    Count("hunspell_put_word");
    return 0;
}
#endif
