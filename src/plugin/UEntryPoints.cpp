// The eleven entry points a host calls. They hold no logic of their own: they check the
// function index and forward to the served declaration. No exception reaches the host: a
// failure is answered as an invalid call would be.
#include <memory>

#include "engine/UHunSpellLib.h"
#include "lintor/qa_plugin.h"
#include "platform/Charset.h"
#include "plugin/UDeclare.h"
#include "plugin/ULTSpeller.h"

using Lintor::ServedDeclaration;
using Lintor::TQAPluginFunctionInfo;

namespace {

// The declaration exists from load to unload; the engine library is released only after it,
// because destroying the run's speller closes its engine handle through that library.
struct TLibraryLifetime {
    std::unique_ptr<Lintor::TDeclareSpeller> Declaration;

    TLibraryLifetime() {
        try {
            Declaration = std::make_unique<Lintor::TDeclareSpeller>();
        } catch (...) {
        }
    }
    ~TLibraryLifetime() {
        try {
            Declaration.reset();
            Lintor::UnloadEngineLibrary();
        } catch (...) {
        }
    }
};

TLibraryLifetime lifetime;

// While a run is active on another thread, the calls that change the declaration do nothing.
bool ChangesRefused() {
    return lifetime.Declaration && lifetime.Declaration->RunOnAnotherThread();
}

const TQAPluginFunctionInfo* FunctionAt(int32_t functionIndex) {
    if (!ServedDeclaration || !ServedDeclaration->IsValidFunction(functionIndex))
        return nullptr;
    return &ServedDeclaration->Functions[static_cast<size_t>(functionIndex) - 1];
}

} // namespace

extern "C" {

LINTOR_QA_EXPORT const char* LINTOR_QA_CALL GetFunctionName(int32_t FunctionIndex) {
    const TQAPluginFunctionInfo* function = FunctionAt(FunctionIndex);
    return function ? function->Name.c_str() : "";
}

LINTOR_QA_EXPORT TQAResultInfo* LINTOR_QA_CALL GetNextResult(int32_t FunctionIndex) try {
    const TQAPluginFunctionInfo* function = FunctionAt(FunctionIndex);
    return function && function->OnNextResult ? function->OnNextResult() : nullptr;
} catch (...) {
    return nullptr;
}

LINTOR_QA_EXPORT TQAResultInfo* LINTOR_QA_CALL GetFirstResult(int32_t FunctionIndex) try {
    const TQAPluginFunctionInfo* function = FunctionAt(FunctionIndex);
    return function && function->OnFirstResult ? function->OnFirstResult() : nullptr;
} catch (...) {
    return nullptr;
}

LINTOR_QA_EXPORT int32_t LINTOR_QA_CALL ProcessSegment(int32_t FunctionIndex, const char* SourceA,
                                                       const char* TargetA,
                                                       const LintorChar16* SourceW,
                                                       const LintorChar16* TargetW,
                                                       int32_t SegmentId) try {
    const TQAPluginFunctionInfo* function = FunctionAt(FunctionIndex);
    if (!function || !function->OnSegment)
        return 0;
    return function->OnSegment(SourceA, TargetA, SourceW, TargetW, SegmentId);
} catch (...) {
    return 0;
}

LINTOR_QA_EXPORT void LINTOR_QA_CALL ProcessEnd(int32_t FunctionIndex) try {
    const TQAPluginFunctionInfo* function = FunctionAt(FunctionIndex);
    if (function && function->OnEnd)
        function->OnEnd();
} catch (...) {
}

LINTOR_QA_EXPORT void LINTOR_QA_CALL ProcessBegin(int32_t FunctionIndex, uint32_t Param) try {
    const TQAPluginFunctionInfo* function = FunctionAt(FunctionIndex);
    if (function && function->OnBegin)
        function->OnBegin(Param);
} catch (...) {
}

LINTOR_QA_EXPORT void LINTOR_QA_CALL SetConfigFile(const char* Path) try {
    if (ServedDeclaration && !ChangesRefused())
        ServedDeclaration->ConfigFile = Path ? Lintor::Platform::AnsiToUtf16(Path) : u"";
} catch (...) {
}

LINTOR_QA_EXPORT TDeclareInfoBlock* LINTOR_QA_CALL GetDeclareInfo(void) {
    return ServedDeclaration ? &ServedDeclaration->Info : nullptr;
}

LINTOR_QA_EXPORT int32_t LINTOR_QA_CALL GetNextFunction(void) {
    if (!ServedDeclaration || ChangesRefused())
        return 0;
    int32_t& cursor = ServedDeclaration->FunctionCursor;
    if (cursor < 1 || cursor > static_cast<int32_t>(ServedDeclaration->Functions.size()))
        return 0;
    return cursor++;
}

LINTOR_QA_EXPORT int32_t LINTOR_QA_CALL GetFirstFunction(void) {
    if (!ServedDeclaration || ChangesRefused())
        return 0;
    ServedDeclaration->FunctionCursor = 1;
    return GetNextFunction();
}

LINTOR_QA_EXPORT const LintorChar16* LINTOR_QA_CALL GetDeclareName(void) {
    return ServedDeclaration ? ServedDeclaration->Name.c_str() : u"";
}

} // extern "C"
