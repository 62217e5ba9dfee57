/*
 * qahost: a small QA host in C that drives the plug-in through the public header only, for
 * the ABI and protocol tests of both builds (under Wine for the Windows DLL).
 *
 *   qahost exports PLUGIN
 *   qahost declare PLUGIN
 *   qahost version PLUGIN FILEVERSION DESCRIPTION      (Windows: the VERSIONINFO resource)
 *   qahost check PLUGIN SEGMENTS [--temp DIR] [--mode N] [--options N] [--remember WORD]...
 *                [--ansi] [--hold] [--out FILE] [--expect FILE]
 *
 * SEGMENTS holds one segment a line, "id TAB source TAB target" in UTF-8, with \t, \n, \r and
 * \\ escaped. "check" runs one check and writes one line per result ("result WORD ID"), then
 * the settings and the remembered words the run left in the temporary folder; with --expect
 * it compares that with a file and fails on the first difference. --hold (Windows) keeps the
 * word-list file open for reading during the run, as another reader would.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lintor/qa_plugin.h"

#ifdef _WIN32
#include <windows.h>
#define PLUGIN_HANDLE HMODULE
#else
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#define PLUGIN_HANDLE void*
#endif

/* The loaded module together with its eleven entry points. LoadPlugin fills it completely or
   returns 0, so the commands call through the pointers without checking them. The pointers stay
   usable only until UnloadPlugin releases Handle. */
typedef struct TPlugin {
    PLUGIN_HANDLE Handle;
    TGetFunctionName GetFunctionName;
    TGetNextResult GetNextResult;
    TGetFirstResult GetFirstResult;
    TProcessSegment ProcessSegment;
    TProcessEnd ProcessEnd;
    TProcessBegin ProcessBegin;
    TSetConfigFile SetConfigFile;
    TGetDeclareInfo GetDeclareInfo;
    TGetNextFunction GetNextFunction;
    TGetFirstFunction GetFirstFunction;
    TGetDeclareName GetDeclareName;
} TPlugin;

/* The entry points in ordinal order. */
static const char* const EntryNames[11] = {"GetFunctionName",  "GetNextResult",  "GetFirstResult",
                                           "ProcessSegment",   "ProcessEnd",     "ProcessBegin",
                                           "SetConfigFile",    "GetDeclareInfo", "GetNextFunction",
                                           "GetFirstFunction", "GetDeclareName"};

/* Counts failed expectations over the whole process. The commands test it at their end to choose
   between the ok line with exit code 0 and exit code 1, so it is never reset. */
static int failures = 0;

/* Reports a failed expectation and carries on, so a single run can show several problems. Anything
   that makes going on pointless, such as a plug-in that cannot be loaded, is handled by an early
   return in the caller instead. */
static void Fail(const char* what) {
    fprintf(stderr, "qahost: %s\n", what);
    ++failures;
}

/* Looks an exported name up in the loaded module. The answer is null when the name is not
   exported, which LoadPlugin turns into a message naming the entry point. */
static void* Symbol(PLUGIN_HANDLE handle, const char* name) {
#ifdef _WIN32
    return (void*)GetProcAddress(handle, name);
#else
    return dlsym(handle, name);
#endif
}

/* Loads the module and resolves every entry point by name before any of them is called, so a
   missing export ends the command here and not in the middle of a run. Returns 1 on success and 0
   after printing the reason; callers answer 0 with exit code 2. */
static int LoadPlugin(const char* path, TPlugin* plugin) {
    void* entries[11];
    int i;
    memset(plugin, 0, sizeof *plugin);
#ifdef _WIN32
    plugin->Handle = LoadLibraryA(path);
#else
    /* RTLD_NOW resolves the module's own undefined symbols during the load, so an unresolvable one
       fails here and not at some later call. RTLD_LOCAL keeps its symbols from satisfying those of
       libraries loaded afterwards. */
    plugin->Handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
    if (!plugin->Handle) {
        fprintf(stderr, "qahost: %s: cannot load the plug-in\n", path);
        return 0;
    }
    for (i = 0; i < 11; ++i) {
        entries[i] = Symbol(plugin->Handle, EntryNames[i]);
        if (!entries[i]) {
            fprintf(stderr, "qahost: %s: no entry point %s\n", path, EntryNames[i]);
            return 0;
        }
    }
    /* These indexes are positions in EntryNames: entries[3] was looked up as "ProcessSegment" and
       is cast to that signature. The casts hide a mismatch from the compiler, so a change of order
       in the table has to be repeated here. */
    plugin->GetFunctionName = (TGetFunctionName)entries[0];
    plugin->GetNextResult = (TGetNextResult)entries[1];
    plugin->GetFirstResult = (TGetFirstResult)entries[2];
    plugin->ProcessSegment = (TProcessSegment)entries[3];
    plugin->ProcessEnd = (TProcessEnd)entries[4];
    plugin->ProcessBegin = (TProcessBegin)entries[5];
    plugin->SetConfigFile = (TSetConfigFile)entries[6];
    plugin->GetDeclareInfo = (TGetDeclareInfo)entries[7];
    plugin->GetNextFunction = (TGetNextFunction)entries[8];
    plugin->GetFirstFunction = (TGetFirstFunction)entries[9];
    plugin->GetDeclareName = (TGetDeclareName)entries[10];
    return 1;
}

/* After this call the function pointers are dead, and so is whatever the module handed out by
   address: the declaration block, names and result records. Callers therefore finish reading and
   comparing those first. */
static void UnloadPlugin(TPlugin* plugin) {
#ifdef _WIN32
    FreeLibrary(plugin->Handle);
#else
    dlclose(plugin->Handle);
#endif
}

/* ---- UTF-8 and UTF-16 ---------------------------------------------------------------- */

/* Decodes UTF-8 into NUL-terminated UTF-16; malformed bytes become U+FFFD. */
static LintorChar16* Utf8ToUtf16(const char* text) {
    size_t length = strlen(text), n = 0;
    const unsigned char* s = (const unsigned char*)text;
    /* One unit per input byte plus the terminator is enough: one to three bytes give one unit,
       four bytes give a surrogate pair, and a malformed byte gives one U+FFFD. The caller frees
       the buffer. */
    LintorChar16* out = (LintorChar16*)malloc((length + 1) * sizeof(LintorChar16));
    size_t i = 0;
    while (i < length) {
        unsigned long c = s[i];
        /* The lead byte's high bits tell how many continuation bytes follow: 110 means one, 1110
           two, 11110 three. A stray continuation byte or another invalid lead gives -1. */
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        int k;
        /* A sequence must end inside the text, so a lone C3 as the last byte becomes U+FFFD. For a
           plain ASCII byte the bound is length + 1, which i never reaches. */
        if (extra < 0 || i + (size_t)extra >= length + (extra ? 0 : 1)) {
            out[n++] = 0xFFFD;
            ++i;
            continue;
        }
        /* Drops the length marker from the lead byte: the mask is 1F, 0F or 07 for one, two or
           three continuation bytes. Thus C3 BC starts with 3, and the loop below makes it (3 << 6)
           | 3C = FC, the letter ü. */
        if (extra > 0)
            c &= 0x3Fu >> extra;
        for (k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                break;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        /* The loop stopped early on a byte that is no continuation. Only the lead byte is skipped,
           so the byte that broke the sequence is decoded again on its own: C3 41 gives U+FFFD and
           then A. */
        if (k <= extra) {
            out[n++] = 0xFFFD;
            ++i;
            continue;
        }
        i += (size_t)extra + 1;
        if (c >= 0x10000) {
            /* Code points beyond FFFF need two units of ten bits each. For 1F600 the remainder is
               F600, whose upper part 3D gives D83D and whose lower part 200 gives DE00. */
            c -= 0x10000;
            out[n++] = (LintorChar16)(0xD800 + (c >> 10));
            out[n++] = (LintorChar16)(0xDC00 + (c & 0x3FF));
        } else {
            out[n++] = (LintorChar16)c;
        }
    }
    out[n] = 0;
    return out;
}

/* Writes NUL-terminated UTF-16 as UTF-8; a lone surrogate becomes U+FFFD. */
static void PutUtf16(FILE* file, const LintorChar16* text) {
    for (; *text; ++text) {
        unsigned long c = *text;
        /* Looking at text[1] stays within the text, because the current unit is not the
           terminator; at the end it reads the NUL, which is no low surrogate. D83D DE00 joins to
           10000 + F400 + 200 = 1F600, and the extra step skips the second half. */
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            fputc((int)c, file);
        } else if (c < 0x800) {
            /* Two-byte form, which covers the German letters outside ASCII: ß is DF, so the lead
               is C0 | 3 = C3 and the continuation 80 | 1F = 9F. */
            fputc((int)(0xC0 | (c >> 6)), file);
            fputc((int)(0x80 | (c & 0x3F)), file);
        } else if (c < 0x10000) {
            fputc((int)(0xE0 | (c >> 12)), file);
            fputc((int)(0x80 | ((c >> 6) & 0x3F)), file);
            fputc((int)(0x80 | (c & 0x3F)), file);
        } else {
            fputc((int)(0xF0 | (c >> 18)), file);
            fputc((int)(0x80 | ((c >> 12) & 0x3F)), file);
            fputc((int)(0x80 | ((c >> 6) & 0x3F)), file);
            fputc((int)(0x80 | (c & 0x3F)), file);
        }
    }
}

/* Compares a UTF-16 text with an ASCII literal. A text that is too short fails in the loop, where
   its terminator meets a character of the literal, and one that is too long fails at the final
   test. */
static int SameUtf16(const LintorChar16* text, const char* ascii) {
    for (; *ascii; ++text, ++ascii)
        if (*text != (unsigned char)*ascii)
            return 0;
    return *text == 0;
}

/* The 8-bit text of the ANSI code page for a UTF-8 text (UTF-8 itself on Linux). */
static char* Utf8ToAnsi(const char* text) {
#ifdef _WIN32
    LintorChar16* wide = Utf8ToUtf16(text);
    /* The length -1 makes the conversion include the terminator, so the size it asks for already
       has room for it. If the conversion gives nothing, the result is an empty string in a buffer
       the caller still frees. */
    int needed = WideCharToMultiByte(CP_ACP, 0, (const wchar_t*)wide, -1, NULL, 0, NULL, NULL);
    char* out = (char*)malloc(needed > 0 ? (size_t)needed : 1);
    out[0] = 0;
    if (needed > 0)
        WideCharToMultiByte(CP_ACP, 0, (const wchar_t*)wide, -1, out, needed, NULL, NULL);
    free(wide);
    return out;
#else
    size_t length = strlen(text) + 1;
    char* out = (char*)malloc(length);
    memcpy(out, text, length);
    return out;
#endif
}

/* A command-line argument as UTF-16: arguments come in the ANSI code page on Windows. */
static LintorChar16* ArgumentToUtf16(const char* text) {
#ifdef _WIN32
    /* The needed size is counted in UTF-16 units, terminator included, hence the multiplication
       below. As in Utf8ToAnsi, a failed conversion leaves an empty text that the caller must still
       free. */
    int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
    LintorChar16* out =
        (LintorChar16*)malloc((needed > 0 ? (size_t)needed : 1) * sizeof(LintorChar16));
    out[0] = 0;
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, (wchar_t*)out, needed);
    return out;
#else
    return Utf8ToUtf16(text);
#endif
}

/* ---- files ------------------------------------------------------------------------------ */

static char* ReadWholeFile(const char* path, size_t* size) {
    /* Binary mode keeps Windows from translating line ends, which matters for the fixed-size
       settings record, the UTF-16 word list and the byte comparison in Compare. */
    FILE* file = fopen(path, "rb");
    char* bytes;
    long length;
    if (!file)
        return NULL;
    fseek(file, 0, SEEK_END);
    length = ftell(file);
    fseek(file, 0, SEEK_SET);
    bytes = (char*)malloc((size_t)length + 2);
    if (length > 0 && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
        fclose(file);
        free(bytes);
        return NULL;
    }
    fclose(file);
    /* Two zero bytes follow the content so that it can be scanned as a string; ReadSegments relies
       on that to find the end. They are not counted in size. The caller frees the buffer, and null
       means the file could not be read. */
    bytes[length] = 0;
    bytes[length + 1] = 0;
    *size = (size_t)length;
    return bytes;
}

/* Creates the last component of the path only, so a parent has to be made first. The result is
   ignored because the folder may well exist from an earlier run. */
static void MakeFolder(const char* path) {
#ifdef _WIN32
    CreateDirectoryA(path, NULL);
#else
    mkdir(path, 0700);
#endif
}

static const char Separator[] =
#ifdef _WIN32
    "\\";
#else
    "/";
#endif

/* Unescapes \t, \n, \r and \\ in place. */
static void Unescape(char* text) {
    /* The writing pointer can never overtake the reading one, since an escape shrinks two
       characters to one. Pairs are taken from left to right, so two backslashes followed by t give
       a backslash and a plain t. An unknown escape loses its backslash, while a single backslash
       at the very end is kept. */
    char* out = text;
    for (; *text; ++text) {
        if (*text == '\\' && text[1]) {
            ++text;
            *out++ = *text == 't' ? '\t' : *text == 'n' ? '\n' : *text == 'r' ? '\r' : *text;
        } else {
            *out++ = *text;
        }
    }
    *out = 0;
}

/* One line of the segments file. Source and Target are not separate allocations but point into
   SegmentBytes, so they last only until FreeSegments. */
typedef struct TSegment {
    int Id;
    char* Source;
    char* Target;
} TSegment;

/* The file's bytes, which the segments' texts point into; freed with the segments. */
static char* SegmentBytes = NULL;

/* Splits the file in place: separators are overwritten with terminators and the segments point
   between them. The count goes to the caller and the buffer to SegmentBytes, which has room for
   one file at a time. An empty file gives a valid array with count 0, while null means that the
   file could not be read. */
static TSegment* ReadSegments(const char* path, size_t* count) {
    size_t size = 0, capacity = 64;
    char* bytes = ReadWholeFile(path, &size);
    char* line;
    TSegment* segments;
    if (!bytes) {
        fprintf(stderr, "qahost: %s: cannot read\n", path);
        return NULL;
    }
    segments = (TSegment*)malloc(capacity * sizeof(TSegment));
    *count = 0;
    line = bytes;
    while (*line) {
        char* end = strchr(line, '\n');
        char *source, *target;
        if (end)
            *end = 0;
        /* Accepts files with CR LF line ends too. The test end > line keeps end[-1] from looking
           at the byte before an empty line. */
        if (end && end > line && end[-1] == '\r')
            end[-1] = 0;
        /* The line has been terminated already, so neither search can run on into the next one. A
           line with fewer than two tabs, such as an empty one, is skipped silently; a third tab
           stays part of the target. */
        source = strchr(line, '\t');
        target = source ? strchr(source + 1, '\t') : NULL;
        if (target) {
            *source++ = 0;
            *target++ = 0;
            /* Unescaping comes after the split, because a written \t becomes a real tab that would
               otherwise be taken for a separator. */
            Unescape(source);
            Unescape(target);
            if (*count == capacity) {
                capacity *= 2;
                segments = (TSegment*)realloc(segments, capacity * sizeof(TSegment));
            }
            segments[*count].Id = atoi(line);
            segments[*count].Source = source;
            segments[*count].Target = target;
            ++*count;
        }
        if (!end)
            break;
        line = end + 1;
    }
    SegmentBytes = bytes;
    return segments;
}

/* Frees the array first and then the bytes its texts point into. The pointer is cleared so that no
   stale buffer remains after the segments are gone. */
static void FreeSegments(TSegment* segments) {
    free(segments);
    free(SegmentBytes);
    SegmentBytes = NULL;
}

/* ---- exports ------------------------------------------------------------------------------ */

#if defined(_WIN32) && defined(__i386__)
/* Calls an entry point with argumentWords zero arguments and answers how many bytes it removed
 * from the stack: a __stdcall function removes its own arguments. */
static unsigned BytesRemovedByCallee(void* function, unsigned argumentWords) {
    unsigned words = argumentWords;
    unsigned left;
    /* ESI remembers the stack pointer from before the pushes. After the call, EAX holds ESI minus
       ESP, the argument bytes still on the stack, and then ESP is restored, so the code goes on
       correctly whichever convention the function follows. */
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "1:\n\t"
                     "testl %%ecx, %%ecx\n\t"
                     "jz 2f\n\t"
                     "pushl $0\n\t"
                     "decl %%ecx\n\t"
                     "jmp 1b\n\t"
                     "2:\n\t"
                     "call *%%edi\n\t"
                     "movl %%esi, %%eax\n\t"
                     "subl %%esp, %%eax\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=a"(left), "+c"(words), "+D"(function)
                     :
                     : "edx", "esi", "memory", "cc");
    /* For six argument words, a function that cleans up leaves 0 bytes, giving 24 - 0 = 24. One
       that leaves cleaning to its caller leaves 24, giving 0, which Exports reports. */
    return argumentWords * 4 - left;
}
#endif

/* Any platform gets the check that all eleven names resolve, which LoadPlugin does. On Windows the
   loaded image's export directory, the ordinals and, on 32-bit x86, the calling convention are
   checked as well. The exit code is 2 if the plug-in does not load, 1 after failures and 0
   otherwise. */
static int Exports(const char* path) {
    TPlugin plugin;
    if (!LoadPlugin(path, &plugin))
        return 2;
#ifdef _WIN32
    {
        /* Argument bytes on 32-bit x86 in the order of EntryNames. ProcessSegment takes six
           arguments of four bytes, so 24; ProcessBegin takes two, so 8; the last four take none. */
        static const unsigned argumentBytes[11] = {4, 4, 4, 24, 4, 8, 4, 0, 0, 0, 0};
        /* A module handle on Windows is the address where the image is mapped. The offsets in its
           headers are relative to that address, which is why each one below is added to base. */
        const BYTE* base = (const BYTE*)plugin.Handle;
        const IMAGE_NT_HEADERS* headers =
            (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY* directory =
            &headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        const IMAGE_EXPORT_DIRECTORY* exports =
            (const IMAGE_EXPORT_DIRECTORY*)(base + directory->VirtualAddress);
        const DWORD* names = (const DWORD*)(base + exports->AddressOfNames);
        unsigned i;
        char message[200];
        if (strcmp((const char*)(base + exports->Name), "LintorQASpellerH_de_DE.dll") != 0)
            Fail("the export directory is not named LintorQASpellerH_de_DE.dll");
        if (exports->Base != 1 || exports->NumberOfFunctions != 11 || exports->NumberOfNames != 11)
            Fail("the module does not export exactly ordinals 1 to 11, each with a name");
        /* The name table is sorted by name and not by ordinal, so this loop judges only the
           spelling. Which ordinal belongs to which name is checked by the next loop. */
        for (i = 0; i < exports->NumberOfNames; ++i) {
            const char* name = (const char*)(base + names[i]);
            if (strchr(name, '@') || name[0] == '_') {
                snprintf(message, sizeof message, "decorated export name %s", name);
                Fail(message);
            }
        }
        for (i = 0; i < 11; ++i) {
            void* byName = Symbol(plugin.Handle, EntryNames[i]);
            /* Position i in EntryNames stands for ordinal i + 1. Both lookups must give the same
               address, so ordinal 4, for instance, has to be ProcessSegment. */
            void* byOrdinal = (void*)GetProcAddress(plugin.Handle, MAKEINTRESOURCEA(i + 1));
            if (byName != byOrdinal) {
                snprintf(message, sizeof message, "ordinal %u is not %s", i + 1, EntryNames[i]);
                Fail(message);
            }
#ifdef __i386__
            /* Zero arguments are an invalid function index or null text for every entry. */
            if (BytesRemovedByCallee(byName, argumentBytes[i] / 4) != argumentBytes[i]) {
                snprintf(message, sizeof message, "%s does not remove its %u argument bytes",
                         EntryNames[i], argumentBytes[i]);
                Fail(message);
            }
#endif
        }
    }
#endif
    UnloadPlugin(&plugin);
    if (!failures)
        printf("exports: ok\n");
    return failures ? 1 : 0;
}

#ifdef _WIN32
/* The module's VERSIONINFO resource as Windows reads it: the fixed block with the version and
 * the translation's strings. */
static int Version(const char* path, const char* fileVersion, const char* description) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    char* data;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    WORD* translation = NULL;
    char query[80], numbers[40];
    const char* value = NULL;
    if (size == 0) {
        Fail("the module has no version resource");
        return 1;
    }
    /* The pointers that VerQueryValueA gives below (fixed, translation, value) point into this
       buffer, so it is freed only after the last comparison. */
    data = (char*)malloc(size);
    if (!GetFileVersionInfoA(path, 0, size, data) ||
        !VerQueryValueA(data, "\\", (void**)&fixed, &length) || length != sizeof *fixed ||
        fixed->dwSignature != 0xFEEF04BD) {
        Fail("the version resource has no fixed block");
    } else {
        /* Each 32-bit half packs two numbers, the higher in the upper word: 00010002 and 00030004
           read as 1.2.3.4. The argument must therefore be written with all four parts. */
        snprintf(numbers, sizeof numbers, "%lu.%lu.%lu.%lu",
                 (unsigned long)HIWORD(fixed->dwProductVersionMS),
                 (unsigned long)LOWORD(fixed->dwProductVersionMS),
                 (unsigned long)HIWORD(fixed->dwProductVersionLS),
                 (unsigned long)LOWORD(fixed->dwProductVersionLS));
        if (strcmp(numbers, fileVersion) != 0)
            Fail("the fixed product version is not the project version");
    }
    if (!VerQueryValueA(data, "\\VarFileInfo\\Translation", (void**)&translation, &length) ||
        length < 4) {
        Fail("the version resource has no translation table");
    } else {
        static const char* const keys[2] = {"FileVersion", "FileDescription"};
        const char* wanted[2];
        int i;
        wanted[0] = fileVersion;
        wanted[1] = description;
        for (i = 0; i < 2; ++i) {
            /* The string table is named after the first translation entry, language and then code
               page, as four hex digits each: 0409 and 04B0 give the key 040904B0. */
            snprintf(query, sizeof query, "\\StringFileInfo\\%04X%04X\\%s", translation[0],
                     translation[1], keys[i]);
            if (!VerQueryValueA(data, query, (void**)&value, &length) || strcmp(value, wanted[i]))
                Fail("a version string is not the build's");
        }
    }
    free(data);
    if (!failures)
        printf("version: ok\n");
    return failures ? 1 : 0;
}
#endif

/* ---- the declaration ------------------------------------------------------------------------ */

static int AllZero(const unsigned char* bytes, size_t from, size_t to) {
    for (; from < to; ++from)
        if (bytes[from])
            return 0;
    return 1;
}

/* Checks a fixed text field of 512 bytes in UTF-16LE, byte by byte and so without regard to
   alignment. The rest of the field has to be zero: "Spell checker" at offset 2 has 13 characters,
   fills bytes 2 to 27 and needs zeros from 28 to 513. */
static void CheckBlockText(const unsigned char* block, size_t offset, const char* text) {
    size_t length = strlen(text), i;
    char message[200];
    for (i = 0; i < length; ++i)
        if (block[offset + 2 * i] != (unsigned char)text[i] || block[offset + 2 * i + 1] != 0)
            break;
    if (i < length || !AllZero(block, offset + 2 * length, offset + 512)) {
        snprintf(message, sizeof message, "the block does not hold \"%s\" at offset %u", text,
                 (unsigned)offset);
        Fail(message);
    }
}

/* Checks what the plug-in says about itself and how it treats bad input, without running a check
   on text. The order matters for the iteration: GetNextFunction has to be tried on the freshly
   loaded module before the first GetFirstFunction. */
static int Declare(const char* path) {
    TPlugin plugin;
    const unsigned char* block;
    const char* name;
    const LintorChar16 empty[1] = {0};
    if (!LoadPlugin(path, &plugin))
        return 2;
    block = (const unsigned char*)plugin.GetDeclareInfo();
    /* The second call must give the same address as the first, so a host may keep the pointer
       while the module is loaded. */
    if (!block || (const void*)block != (const void*)plugin.GetDeclareInfo()) {
        Fail("GetDeclareInfo does not give one stable block");
    } else {
        static const unsigned char param2[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        /* The block is tested by byte offsets, independently of the declared struct: two reserved
           bytes, texts at 2 and 514, reserved bytes 1026 to 1031, then Param1 at 1032 and Param2
           at 1036. */
        if (!AllZero(block, 0, 2) || !AllZero(block, 1026, 1032))
            Fail("the reserved bytes of the block are not 0");
        CheckBlockText(block, 2, "Spell checker");
        CheckBlockText(block, 514, "Spelling, spell check");
        if (!AllZero(block, 1032, 1036) || memcmp(block + 1036, param2, 4) != 0)
            Fail("Param1 is not 0 or Param2 is not -1");
    }
    if (!SameUtf16(plugin.GetDeclareName(), "Spellcheck"))
        Fail("GetDeclareName is not \"Spellcheck\"");
    if (plugin.GetNextFunction() != 0)
        Fail("GetNextFunction before GetFirstFunction is not 0");
    /* The operators evaluate from left to right, so this is a fixed sequence of calls. The
       repeated 0 shows that the end of the iteration is stable, and the last call that it can be
       started again. */
    if (plugin.GetFirstFunction() != 1 || plugin.GetNextFunction() != 0 ||
        plugin.GetNextFunction() != 0 || plugin.GetFirstFunction() != 1)
        Fail("the function iteration is not 1, 0, 0, then 1 again");
    name = plugin.GetFunctionName(1);
    if (!name || strcmp(name, "German (Germany)") != 0)
        Fail("function 1 is not \"German (Germany)\"");
    {
        /* The values just below and above the only valid index 1, and a negative one. */
        static const int invalid[3] = {0, 2, -1};
        int i;
        for (i = 0; i < 3; ++i) {
            name = plugin.GetFunctionName(invalid[i]);
            if (!name || *name)
                Fail("an invalid function index does not give an empty name");
            if (plugin.ProcessSegment(invalid[i], "Haus", "Haus", empty, empty, 7) != 0 ||
                plugin.GetFirstResult(invalid[i]) != NULL ||
                plugin.GetNextResult(invalid[i]) != NULL)
                Fail("an invalid function index does not give 0 and null");
            /* These calls return nothing to compare, so the test is only that they come back for
               an invalid index. The two SetConfigFile calls below are of the same kind. */
            plugin.ProcessBegin(invalid[i], 0);
            plugin.ProcessEnd(invalid[i]);
        }
    }
    plugin.SetConfigFile(NULL);
    plugin.SetConfigFile("C:\\Lintor\\qa.xml");
    UnloadPlugin(&plugin);
    if (!failures)
        printf("declare: ok\n");
    return failures ? 1 : 0;
}

/* ---- a check run ------------------------------------------------------------------------------
 */

typedef struct TCheckOptions {
    const char* Temp;
    int Mode;    /* -1: leave the settings file alone */
    int Options; /* with Mode */
    const char* Remember[64];
    int RememberCount;
    int Ansi;
    int Hold; /* Windows: keep the word-list file open for reading during the run */
} TCheckOptions;

/* Changes the environment of this process, which the plug-in shares. Check calls it before loading
   the module, so the new folder is in place however early the module asks for it. */
static void SetTempFolder(const char* folder) {
#ifdef _WIN32
    /* GetTempPath looks at TMP first, then TEMP. */
    SetEnvironmentVariableA("TMP", folder);
    SetEnvironmentVariableA("TEMP", folder);
#else
    setenv("TMPDIR", folder, 1);
#endif
}

#define PATH_SIZE 1100

/* settings holds PATH_SIZE characters, words PATH_SIZE + 8. */
static void SettingsPaths(const char* temp, char* settings, char* words) {
    /* For the folder /tmp/qa this gives /tmp/qa/Lintor/LintorQASpellerF1.cfg and the same path
       with .items added. The eight extra characters of the second buffer hold that suffix. */
    snprintf(settings, PATH_SIZE, "%s%sLintor%sLintorQASpellerF1.cfg", temp, Separator, Separator);
    snprintf(words, PATH_SIZE + 8, "%s.items", settings);
}

/* Brings the temporary folder into a known state before the plug-in is loaded. Both files are
   removed first, so nothing an earlier run saved can influence this one, and are then written
   again only if the options ask for it. */
static void PrepareTemp(const TCheckOptions* options) {
    char folder[PATH_SIZE], settings[PATH_SIZE], words[PATH_SIZE + 8];
    int i;
    MakeFolder(options->Temp);
    snprintf(folder, sizeof folder, "%s%sLintor", options->Temp, Separator);
    MakeFolder(folder);
    SettingsPaths(options->Temp, settings, words);
    remove(settings);
    remove(words);
    if (options->Mode >= 0) {
        unsigned char record[256];
        FILE* file = fopen(settings, "wb");
        memset(record, 0, sizeof record);
        /* A settings record is 256 bytes, zero where nothing is set here. ReportSettings reads
           mode and options back from the same offsets 4 and 12, so the two functions must change
           together. Each value is stored as a single byte. */
        record[0] = 0xA5;
        record[1] = 0x5A;
        record[4] = (unsigned char)options->Mode;
        record[8] = 6;
        record[12] = (unsigned char)options->Options;
        if (file) {
            fwrite(record, 1, sizeof record, file);
            fclose(file);
        }
    }
    if (options->RememberCount > 0) {
        FILE* file = fopen(words, "wb");
        for (i = 0; file && i < options->RememberCount; ++i) {
            LintorChar16* word = ArgumentToUtf16(options->Remember[i]);
            LintorChar16* unit;
            for (unit = word; *unit; ++unit) {
                /* Writes UTF-16LE, the low byte first, whatever the byte order of the machine: ä
                   is written as E4 00. No byte order mark precedes the words. */
                fputc(*unit & 0xFF, file);
                fputc(*unit >> 8, file);
            }
            /* The length is given explicitly because the text contains zero bytes, at the first of
               which a string function would stop. */
            fwrite("\r\0\n\0", 1, 4, file);
            free(word);
        }
        if (file)
            fclose(file);
    }
}

/* What the run left in the temporary folder. */
static void ReportSettings(FILE* out, const char* temp) {
    char settings[PATH_SIZE], words[PATH_SIZE + 8];
    size_t size = 0;
    char* bytes;
    SettingsPaths(temp, settings, words);
    bytes = ReadWholeFile(settings, &size);
    if (bytes && size == 256)
        fprintf(out, "settings\t%u\t%u\n", (unsigned char)bytes[4], (unsigned char)bytes[12]);
    else
        fprintf(out, "settings\tnone\n");
    free(bytes);
    bytes = ReadWholeFile(words, &size);
    if (bytes) {
        /* UTF-16LE lines ending in CR LF. */
        size_t units = size / 2, i, start = 0;
        LintorChar16* text = (LintorChar16*)malloc((units + 1) * sizeof(LintorChar16));
        /* The casts to unsigned char matter where char is signed: without them a low byte such as
           E4 would be extended with ones and spoil the high byte. */
        for (i = 0; i < units; ++i)
            text[i] =
                (LintorChar16)((unsigned char)bytes[2 * i] | (unsigned char)bytes[2 * i + 1] << 8);
        text[units] = 0;
        /* The loop runs one step past the last unit so that a final line without a line end is
           reported too. In "ab" CR LF the word is printed at the CR; at the LF, i equals start, so
           no empty word follows. */
        for (i = 0; i <= units; ++i) {
            if (i == units || text[i] == '\r' || text[i] == '\n') {
                if (i > start) {
                    LintorChar16 keep = text[i];
                    /* PutUtf16 needs a terminated text, so the line end is overwritten for the
                       call and put back afterwards. */
                    text[i] = 0;
                    fprintf(out, "remembered\t");
                    PutUtf16(out, text + start);
                    fprintf(out, "\n");
                    text[i] = keep;
                }
                start = i + 1;
            }
        }
        free(text);
        free(bytes);
    }
}

/* Checks the parts of a result that the output lines do not show. Every call must reuse the
   address of the first record, so a host has to take what it needs from one result before asking
   for the next. */
static void CheckRecord(const TQAResultInfo* result, const TQAResultInfo* first) {
    const unsigned char* bytes = (const unsigned char*)result;
    static const unsigned char minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (result != first)
        Fail("a result call gave another record address");
    if ((const void*)result->ExtraText != (const void*)&result->ExtraTextBuffer ||
        result->ExtraTextBuffer != 0)
        Fail("ExtraText does not point at an empty text in the record");
    if (memcmp(bytes + offsetof(TQAResultInfo, Reserved1), minusOne, 4) != 0 ||
        memcmp(bytes + offsetof(TQAResultInfo, Reserved2), minusOne, 4) != 0)
        Fail("Reserved1 or Reserved2 is not -1");
    if (!result->WordText)
        Fail("a result without a word");
}

/* Returns 0 only if both files can be read and are identical byte for byte. On a difference it
   names the line, found by counting the line feeds in the part that matches. */
static int Compare(const char* outPath, const char* expectPath) {
    size_t outSize = 0, expectSize = 0, line = 1, i;
    char* out = ReadWholeFile(outPath, &outSize);
    char* expect = ReadWholeFile(expectPath, &expectSize);
    int differ = 1;
    if (!out || !expect) {
        fprintf(stderr, "qahost: cannot read %s\n", out ? expectPath : outPath);
    } else {
        for (i = 0; i < outSize && i < expectSize && out[i] == expect[i]; ++i)
            if (out[i] == '\n')
                ++line;
        /* Stopping at the end of one file is not enough: if one is merely the beginning of the
           other, i matches only one of the two sizes and they differ. */
        differ = i != outSize || i != expectSize;
        if (differ)
            fprintf(stderr, "qahost: %s differs from %s at line %u\n", outPath, expectPath,
                    (unsigned)line);
    }
    free(out);
    free(expect);
    return differ;
}

/* Runs one complete check in the order a host would: begin, every segment, all results, end. The
   temporary folder is prepared before the module is loaded and read after ProcessEnd. Failed
   expectations are counted without stopping the run and give 1; unreadable segments, a plug-in
   that does not load or an output file that cannot be opened give 2. */
static int Check(const char* path, const char* segmentsPath, const TCheckOptions* options,
                 const char* outPath, const char* expectPath) {
    TPlugin plugin;
    TSegment* segments;
    size_t count = 0, i;
    FILE* out;
    const TQAResultInfo* first;
    const TQAResultInfo* result;
#ifdef _WIN32
    HANDLE held = INVALID_HANDLE_VALUE;
#endif
    if (options->Temp) {
        SetTempFolder(options->Temp);
        PrepareTemp(options);
    }
#ifdef _WIN32
    if (options->Hold && options->Temp) {
        /* Another reader, as the plug-in itself reads: others may read, nobody may write. */
        char settings[PATH_SIZE], words[PATH_SIZE + 8];
        SettingsPaths(options->Temp, settings, words);
        held = CreateFileA(words, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (held == INVALID_HANDLE_VALUE)
            Fail("cannot hold the word-list file");
    }
#endif
    segments = ReadSegments(segmentsPath, &count);
    if (!segments)
        return 2;
    if (!LoadPlugin(path, &plugin)) {
        FreeSegments(segments);
        return 2;
    }
    /* Binary mode gives the same line feeds on both platforms, so one expected file can serve for
       both when Compare goes through the bytes. */
    out = outPath ? fopen(outPath, "wb") : stdout;
    if (!out) {
        fprintf(stderr, "qahost: %s: cannot write\n", outPath);
        FreeSegments(segments);
        return 2;
    }
    plugin.ProcessBegin(1, 0);
    for (i = 0; i < count; ++i) {
        int answer;
        /* Exactly one pair of texts is passed and the other is null: 8-bit with --ansi, otherwise
           UTF-16. The buffers are freed as soon as the call returns, so a plug-in that kept the
           pointers instead of the text would not get through this run. */
        if (options->Ansi) {
            char* source = Utf8ToAnsi(segments[i].Source);
            char* target = Utf8ToAnsi(segments[i].Target);
            answer = plugin.ProcessSegment(1, source, target, NULL, NULL, segments[i].Id);
            free(source);
            free(target);
        } else {
            LintorChar16* source = Utf8ToUtf16(segments[i].Source);
            LintorChar16* target = Utf8ToUtf16(segments[i].Target);
            answer = plugin.ProcessSegment(1, NULL, NULL, source, target, segments[i].Id);
            free(source);
            free(target);
        }
        if (answer != 0)
            Fail("ProcessSegment did not answer 0");
    }
    first = plugin.GetFirstResult(1);
    /* Each result is checked and written before the next call, because that call may overwrite the
       shared record. The loop ends at the first null, and a run without results skips it. */
    for (result = first; result; result = plugin.GetNextResult(1)) {
        CheckRecord(result, first);
        fprintf(out, "result\t");
        if (result->WordText)
            PutUtf16(out, result->WordText);
        fprintf(out, "\t%d\n", (int)result->SegmentId);
    }
    /* Asks once more after the end. Without a first result there was no iteration to finish, so
       the question is left out. */
    if (first && plugin.GetNextResult(1) != NULL)
        Fail("GetNextResult gave a result after it had given null");
    plugin.ProcessEnd(1);
#ifdef _WIN32
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
#endif
    if (options->Temp)
        ReportSettings(out, options->Temp);
    /* The file has to be closed, and so flushed, before Compare opens it again by name. */
    if (out != stdout)
        fclose(out);
    UnloadPlugin(&plugin);
    FreeSegments(segments);
    /* Compare has already printed where the files differ, so the failure is only counted here and
       not announced through Fail. */
    if (expectPath && outPath && Compare(outPath, expectPath) != 0)
        ++failures;
    return failures ? 1 : 0;
}

/* Runs that the host ends at once, each followed at once by the unload: a thread of the module
   still running then would hang the unload on Windows, whose loader lock it needs to end. */
static int Unload(const char* path) {
    int round;
    /* Each round loads the module afresh, so starting and stopping is repeated from a clean state.
       There is no expectation to count: a thread that blocks the unload shows itself by the
       command never finishing. */
    for (round = 0; round < 3; ++round) {
        TPlugin plugin;
        if (!LoadPlugin(path, &plugin))
            return 2;
        plugin.ProcessBegin(1, 0);
        plugin.ProcessEnd(1);
        UnloadPlugin(&plugin);
    }
    printf("unload: ok\n");
    return 0;
}

/* Returns 2, the code that the commands also use when they cannot start, so a caller can tell a
   wrong command line from a failed test, which gives 1. */
static int Usage(void) {
    fprintf(stderr, "usage: qahost exports|declare|unload PLUGIN\n"
                    "       qahost check PLUGIN SEGMENTS [--temp DIR] [--mode N] [--options N]\n"
                    "                    [--remember WORD]... [--ansi] [--out FILE] "
                    "[--expect FILE]\n");
    return 2;
}

/* Chooses the command by its name and its exact number of arguments; only check takes a variable
   number. Whatever does not fit ends in the usage text. */
int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "exports") == 0)
        return Exports(argv[2]);
    if (argc == 3 && strcmp(argv[1], "declare") == 0)
        return Declare(argv[2]);
    if (argc == 3 && strcmp(argv[1], "unload") == 0)
        return Unload(argv[2]);
#ifdef _WIN32
    if (argc == 5 && strcmp(argv[1], "version") == 0)
        return Version(argv[2], argv[3], argv[4]);
#endif
    if (argc >= 4 && strcmp(argv[1], "check") == 0) {
        TCheckOptions options;
        const char* outPath = NULL;
        const char* expectPath = NULL;
        int i;
        memset(&options, 0, sizeof options);
        options.Mode = -1;
        /* Used only if --mode is given without --options, since PrepareTemp writes no settings
           record while Mode is negative. */
        options.Options = 7;
        for (i = 4; i < argc; ++i) {
            /* Null when the option is the last argument. The options without a value are handled
               before this is tested, so --ansi may stand at the end of the line. */
            const char* value = i + 1 < argc ? argv[i + 1] : NULL;
            if (strcmp(argv[i], "--ansi") == 0) {
                options.Ansi = 1;
                continue;
            }
#ifdef _WIN32
            if (strcmp(argv[i], "--hold") == 0) {
                options.Hold = 1;
                continue;
            }
#endif
            if (!value)
                return Usage();
            /* A 65th --remember fails its condition, matches none of the later names and ends in
               the usage text, so the array of 64 is never overrun. */
            if (strcmp(argv[i], "--temp") == 0)
                options.Temp = value;
            else if (strcmp(argv[i], "--mode") == 0)
                options.Mode = atoi(value);
            else if (strcmp(argv[i], "--options") == 0)
                options.Options = atoi(value);
            else if (strcmp(argv[i], "--remember") == 0 && options.RememberCount < 64)
                options.Remember[options.RememberCount++] = value;
            else if (strcmp(argv[i], "--out") == 0)
                outPath = value;
            else if (strcmp(argv[i], "--expect") == 0)
                expectPath = value;
            else
                return Usage();
            /* Steps over the value just used, so that it is not read as an option itself. */
            ++i;
        }
        /* The comparison reads the output back from a file, which standard output does not offer. */
        if (expectPath && !outPath)
            return Usage();
        return Check(argv[2], argv[3], &options, outPath, expectPath);
    }
    return Usage();
}
