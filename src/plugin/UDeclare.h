#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lintor/qa_plugin.h"

// The declaration the entry points serve: its name, its block and its check functions.
namespace Lintor {

// One declared check function with its five callbacks (each bound to its context).
struct TQAPluginFunctionInfo {
    using TOnBegin = std::function<void(std::uint32_t param)>;
    using TOnEnd = std::function<void()>;
    using TOnSegment = std::function<std::int32_t(const char* sourceA, const char* targetA,
                                                  const char16_t* sourceW, const char16_t* targetW,
                                                  std::int32_t segmentId)>;
    using TOnResult = std::function<TQAResultInfo*()>;

    std::string Name; // 8-bit, the process charset
    TOnBegin OnBegin;
    TOnEnd OnEnd;
    TOnSegment OnSegment;
    TOnResult OnFirstResult;
    TOnResult OnNextResult;
};

class TDeclareInfo {
public:
    // Becomes the served declaration when none is served yet.
    TDeclareInfo(std::u16string_view name, std::u16string_view title,
                 std::u16string_view description);
    virtual ~TDeclareInfo();
    TDeclareInfo(const TDeclareInfo&) = delete;
    TDeclareInfo& operator=(const TDeclareInfo&) = delete;

    void AddFunction(std::string name, TQAPluginFunctionInfo::TOnBegin onBegin,
                     TQAPluginFunctionInfo::TOnEnd onEnd,
                     TQAPluginFunctionInfo::TOnSegment onSegment,
                     TQAPluginFunctionInfo::TOnResult onFirstResult,
                     TQAPluginFunctionInfo::TOnResult onNextResult);

    // True when this is served and the 1-based index names a declared function.
    bool IsValidFunction(std::int32_t functionIndex) const;

    std::u16string Name;
    TDeclareInfoBlock Info;
    std::vector<TQAPluginFunctionInfo> Functions;
    std::int32_t FunctionCursor = 0;
    std::u16string ConfigFile;
};

// The declaration the entry points serve: the first one constructed, until it is destroyed.
extern TDeclareInfo* ServedDeclaration;

} // namespace Lintor
