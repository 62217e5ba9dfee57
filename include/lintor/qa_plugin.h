/*
 * The binary interface between a translation QA host and the spell-check plug-in.
 *
 * A host loads the module, asks it to declare itself and its check functions, and then
 * drives a check run: ProcessBegin, ProcessSegment for every segment, GetFirstResult,
 * GetNextResult until it yields NULL, ProcessEnd. Every pointer the plug-in hands out points
 * into memory the plug-in keeps and frees itself; the host never frees or changes it (see each
 * entry point for how long it stays valid).
 *
 * Threads: every call must come from the host's one GUI thread, the thread that owns the
 * host's windows (the plug-in's progress and review windows run on it, and GetFirstResult
 * runs the review's modal loop there). A run belongs to the thread that called its
 * ProcessBegin; until its ProcessEnd, a call of ProcessBegin, ProcessSegment,
 * GetFirstResult, GetNextResult, ProcessEnd, SetConfigFile, GetFirstFunction or
 * GetNextFunction from any other thread does nothing and answers 0 or NULL. Calls outside a
 * run's order (a result before ProcessBegin, a second ProcessEnd, ...) answer the same way.
 *
 * Records are packed and little-endian. UTF-16 text is NUL-terminated char16_t; 8-bit text is
 * NUL-terminated in the process's 8-bit charset. No entry point fails: an invalid call gets
 * 0, NULL or an empty text.
 */
#ifndef LINTOR_QA_PLUGIN_H
#define LINTOR_QA_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
typedef char16_t LintorChar16;
#else
typedef uint_least16_t LintorChar16;
#endif

/* The version of this interface: raised whenever an entry point, a record or the protocol of a
 * run changes. It is not the product's version; the module's version resource carries that. */
#define LINTOR_QA_INTERFACE_VERSION 1

/* The entry points' calling convention: stdcall on 32-bit Windows, where the hosts expect it;
 * the platform's C convention elsewhere. It is part of the binary interface, so it is not meant
 * to be overridden. */
#if defined(_WIN32) && !defined(_WIN64)
#define LINTOR_QA_CALL __stdcall
#else
#define LINTOR_QA_CALL
#endif

/* How the entry points are declared. A host or a static build may define LINTOR_QA_EXPORT
 * before including this header (empty for a static build). By default: on Windows dllexport
 * when building the module (LINTOR_QA_BUILD_MODULE) and dllimport for a host; elsewhere
 * default visibility, so that the module exports them even when built with hidden
 * visibility. */
#ifndef LINTOR_QA_EXPORT
#if defined(_WIN32) && defined(LINTOR_QA_BUILD_MODULE)
#define LINTOR_QA_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define LINTOR_QA_EXPORT __declspec(dllimport)
#else
#define LINTOR_QA_EXPORT __attribute__((visibility("default")))
#endif
#endif

#pragma pack(push, 1)

/* The declaration block: 1040 bytes. */
typedef struct TDeclareInfoBlock {
    uint16_t Reserved0;      /* 0 */
    LintorChar16 Title[256]; /* NUL-terminated, at most 255 units */
    LintorChar16 Description[256];
    uint8_t Reserved1026[6]; /* 0 */
    int32_t Param1;
    int32_t Param2;
} TDeclareInfoBlock;

/* One result: a reported word instance. The same record is reused by every result call. */
typedef struct TQAResultInfo {
    const LintorChar16* WordText;  /* the reported word (its key), valid until ProcessEnd */
    int32_t SegmentId;             /* as passed to ProcessSegment */
    const LintorChar16* ExtraText; /* always points at ExtraTextBuffer: an empty text */
    LintorChar16 ExtraTextBuffer;  /* 0 */
    int32_t Reserved1;             /* -1 */
    int32_t Reserved2;             /* -1 */
} TQAResultInfo;

#pragma pack(pop)

#ifdef __cplusplus
#define LINTOR_QA_STATIC_ASSERT static_assert
#else
#define LINTOR_QA_STATIC_ASSERT _Static_assert
#endif

/* The layout on every target: pointers are native, so TQAResultInfo is 22 or 30 bytes. */
LINTOR_QA_STATIC_ASSERT(sizeof(TDeclareInfoBlock) == 1040, "TDeclareInfoBlock is 1040 bytes");
LINTOR_QA_STATIC_ASSERT(offsetof(TDeclareInfoBlock, Reserved0) == 0, "Reserved0 at 0");
LINTOR_QA_STATIC_ASSERT(offsetof(TDeclareInfoBlock, Title) == 2, "Title at 2");
LINTOR_QA_STATIC_ASSERT(offsetof(TDeclareInfoBlock, Description) == 514, "Description at 514");
LINTOR_QA_STATIC_ASSERT(offsetof(TDeclareInfoBlock, Reserved1026) == 1026, "Reserved1026 at 1026");
LINTOR_QA_STATIC_ASSERT(offsetof(TDeclareInfoBlock, Param1) == 1032, "Param1 at 1032");
LINTOR_QA_STATIC_ASSERT(offsetof(TDeclareInfoBlock, Param2) == 1036, "Param2 at 1036");
LINTOR_QA_STATIC_ASSERT(sizeof(TQAResultInfo) == 14 + 2 * sizeof(void*),
                        "TQAResultInfo: 22 or 30 bytes");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, WordText) == 0, "WordText at 0");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, SegmentId) == sizeof(void*),
                        "SegmentId after WordText");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, ExtraText) == sizeof(void*) + 4, "ExtraText");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, ExtraTextBuffer) == 2 * sizeof(void*) + 4,
                        "ExtraTextBuffer");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, Reserved1) == 2 * sizeof(void*) + 6, "Reserved1");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, Reserved2) == 2 * sizeof(void*) + 10, "Reserved2");

#if defined(_WIN32) && !defined(_WIN64)
/* The 32-bit Windows hosts read exactly this layout. */
LINTOR_QA_STATIC_ASSERT(sizeof(TQAResultInfo) == 22, "TQAResultInfo is 22 bytes");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, SegmentId) == 4, "SegmentId at 4");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, ExtraText) == 8, "ExtraText at 8");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, ExtraTextBuffer) == 12, "ExtraTextBuffer at 12");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, Reserved1) == 14, "Reserved1 at 14");
LINTOR_QA_STATIC_ASSERT(offsetof(TQAResultInfo, Reserved2) == 18, "Reserved2 at 18");
#endif
#undef LINTOR_QA_STATIC_ASSERT

/* The eleven entry points. FunctionIndex is 1-based; an invalid index is never an error. */

/* The function's name in 8-bit text ("German (Germany)" for 1), or "" for an invalid index;
 * never NULL. Valid while the module is loaded. */
LINTOR_QA_EXPORT const char* LINTOR_QA_CALL GetFunctionName(int32_t FunctionIndex);
/* The next result of the run, or NULL after the last one. The record is the same one for
 * every result call of the run and is overwritten by the next; read it before calling again.
 * Its WordText stays valid until ProcessEnd. */
LINTOR_QA_EXPORT TQAResultInfo* LINTOR_QA_CALL GetNextResult(int32_t FunctionIndex);
/* Checks the segments collected, shows the review (modal, on the calling thread) and yields
 * the first result, or NULL when there is none: nothing reported, the review cancelled, or
 * the speller not ready (its engine library or dictionary missing or unusable). Called again
 * in the same run it checks nothing again and yields the same results from the first; texts
 * handed out before stay valid. Record and texts as for GetNextResult. */
LINTOR_QA_EXPORT TQAResultInfo* LINTOR_QA_CALL GetFirstResult(int32_t FunctionIndex);
/* Adds one segment to the run; always 0. Either text of each pair may be NULL, and the
 * UTF-16 one wins when both are given. The texts are copied: the host's memory is not kept.
 * Segments after a cancel in the progress window, or outside the collecting part of a run,
 * are dropped. */
LINTOR_QA_EXPORT int32_t LINTOR_QA_CALL ProcessSegment(int32_t FunctionIndex, const char* SourceA,
                                                       const char* TargetA,
                                                       const LintorChar16* SourceW,
                                                       const LintorChar16* TargetW,
                                                       int32_t SegmentId);
/* Ends the run: after a confirmed review the working mode, the options and the reviewed words
 * are stored; the run's segments, words and texts are freed. Only the first ProcessEnd of a
 * run does anything. */
LINTOR_QA_EXPORT void LINTOR_QA_CALL ProcessEnd(int32_t FunctionIndex);
/* Begins a run on the calling thread: reads the stored settings and words and opens the
 * progress window (hidden for its first two seconds). Param is not used. */
LINTOR_QA_EXPORT void LINTOR_QA_CALL ProcessBegin(int32_t FunctionIndex, uint32_t Param);
/* Accepted and ignored: the plug-in reads no configuration file. The name (8-bit text, NULL
 * for none) is copied and kept; nothing is opened, read or checked. */
LINTOR_QA_EXPORT void LINTOR_QA_CALL SetConfigFile(const char* Path);
/* The declaration block; the same address and content while the module is loaded. */
LINTOR_QA_EXPORT TDeclareInfoBlock* LINTOR_QA_CALL GetDeclareInfo(void);
/* The function index after the one last returned, or 0 when there is none (then 0 until the
 * next GetFirstFunction). One cursor for all callers. */
LINTOR_QA_EXPORT int32_t LINTOR_QA_CALL GetNextFunction(void);
/* Starts the cursor over and returns the first function index (1). */
LINTOR_QA_EXPORT int32_t LINTOR_QA_CALL GetFirstFunction(void);
/* The declaration's name ("Spellcheck") in UTF-16; valid while the module is loaded. */
LINTOR_QA_EXPORT const LintorChar16* LINTOR_QA_CALL GetDeclareName(void);

/* Pointer types for hosts that resolve the entry points at run time. */
typedef const char*(LINTOR_QA_CALL* TGetFunctionName)(int32_t);
typedef TQAResultInfo*(LINTOR_QA_CALL* TGetNextResult)(int32_t);
typedef TQAResultInfo*(LINTOR_QA_CALL* TGetFirstResult)(int32_t);
typedef int32_t(LINTOR_QA_CALL* TProcessSegment)(int32_t, const char*, const char*,
                                                 const LintorChar16*, const LintorChar16*, int32_t);
typedef void(LINTOR_QA_CALL* TProcessEnd)(int32_t);
typedef void(LINTOR_QA_CALL* TProcessBegin)(int32_t, uint32_t);
typedef void(LINTOR_QA_CALL* TSetConfigFile)(const char*);
typedef TDeclareInfoBlock*(LINTOR_QA_CALL* TGetDeclareInfo)(void);
typedef int32_t(LINTOR_QA_CALL* TGetNextFunction)(void);
typedef int32_t(LINTOR_QA_CALL* TGetFirstFunction)(void);
typedef const LintorChar16*(LINTOR_QA_CALL* TGetDeclareName)(void);

/* The module's file name, without the platform's extension. */
#define LINTOR_QA_MODULE_NAME "LintorQASpellerH_de_DE"

#ifdef __cplusplus
}
#endif

#endif /* LINTOR_QA_PLUGIN_H */
