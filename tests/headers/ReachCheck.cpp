// Compiled once per case: a failing check stops the build.

// However much a target links, the private parts of the libraries stay out of its reach.
#if __has_include("engine/hunspelldll/hunspelldll.h") || __has_include("hunspelldll/hunspelldll.h")
#error "the engine library's own header is reachable"
#endif
#if __has_include("platform/win32/WindowsApi.h") || __has_include("win32/WindowsApi.h")
#error "the Win32 services' own headers are reachable"
#endif
#if __has_include("src/core/ULTSpellerClasses.h") || __has_include("ULTSpellerClasses.h")
#error "the source tree is reachable as such"
#endif

#ifdef LINTOR_REACH_CORE
// The core library reaches its own folder and the platform it links, nothing above them.
#if !__has_include("core/ULTSpellerClasses.h") || !__has_include("platform/Charset.h")
#error "the core library misses the folders of what it links"
#endif
#if __has_include("lang/USegment.h") ||                                                            \
                  __has_include("review/UReviewLists.h") ||                                        \
                                __has_include("plugin/UDeclare.h") ||                              \
                                              __has_include("lintor/qa_plugin.h")
#error "the core library reaches folders it does not link"
#endif
#else
// Linking the plug-in and the host reaches every product folder and the public header.
#if !__has_include(                                                                                \
    "core/ULTSpellerClasses.h") ||                                                                 \
    !__has_include(                                                                                \
        "engine/UHunSpellLib.h") ||                                                                \
        !__has_include("review/UReviewLists.h") ||                                                 \
                       !__has_include("plugin/UDeclare.h") ||                                      \
                                      !__has_include("common/UBuildSettings.h") ||                 \
                                                     !__has_include("lintor/qa_plugin.h")
#error "linking the plug-in misses a product folder"
#endif
#endif
