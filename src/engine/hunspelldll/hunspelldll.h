#pragma once

#include <stdint.h>

// The engine library's C interface: one checker per affix and dictionary pair. Strings are
// NUL-terminated 8-bit text; words are in the dictionary's encoding.
#if defined(_WIN32)
#define HUNSPELLDLL_API __declspec(dllexport)
#else
#define HUNSPELLDLL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Null when either file cannot be read.
HUNSPELLDLL_API void* hunspell_initialize(const char* affPath, const char* dicPath);
HUNSPELLDLL_API void hunspell_uninitialize(void* handle);
// Nonzero when the word is correct.
HUNSPELLDLL_API int32_t hunspell_spell(void* handle, const char* word);
// Fills *list with the suggestions and returns their number; release with hunspell_suggest_free.
HUNSPELLDLL_API int32_t hunspell_suggest(void* handle, const char* word, char*** list);
// Suggestions for a word only when it is misspelt (0 and no list for a correct word).
HUNSPELLDLL_API int32_t hunspell_suggest_auto(void* handle, const char* word, char*** list);
HUNSPELLDLL_API void hunspell_suggest_free(void* handle, char** list, int32_t count);
// The encoding name of the affix file's SET line, owned by the checker.
HUNSPELLDLL_API const char* hunspell_get_dic_encoding(void* handle);
// Adds a word to the checker's run-time dictionary; 0 on success.
HUNSPELLDLL_API int32_t hunspell_put_word(void* handle, const char* word);

#ifdef __cplusplus
}
#endif
