/*
 * A decoy engine library: the eight entry points, none of which opens a dictionary. Planted
 * where the library search would look first, it must never be the one the plug-in loads.
 */
#include <stddef.h>

#include "hunspelldll.h"

void* hunspell_initialize(const char* affPath, const char* dicPath) {
    (void)affPath;
    (void)dicPath;
    return NULL;
}

void hunspell_uninitialize(void* handle) {
    (void)handle;
}

int32_t hunspell_spell(void* handle, const char* word) {
    (void)handle;
    (void)word;
    return 0;
}

int32_t hunspell_suggest(void* handle, const char* word, char*** list) {
    (void)handle;
    (void)word;
    *list = NULL;
    return 0;
}

int32_t hunspell_suggest_auto(void* handle, const char* word, char*** list) {
    return hunspell_suggest(handle, word, list);
}

void hunspell_suggest_free(void* handle, char** list, int32_t count) {
    (void)handle;
    (void)list;
    (void)count;
}

const char* hunspell_get_dic_encoding(void* handle) {
    (void)handle;
    return "UTF-8";
}

int32_t hunspell_put_word(void* handle, const char* word) {
    (void)handle;
    (void)word;
    return 0;
}
