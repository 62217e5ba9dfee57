#pragma once

#include <cstdint>

#include "core/UExclusionOptions.h"
#include "core/ULTSpellerClasses.h"
#include "lintor/qa_plugin.h"
#include "plugin/UDeclare.h"

// The spell-check declaration: the function "German (Germany)" and the check run behind it.
namespace Lintor {

class TDeclareSpeller : public TDeclareInfo {
public:
    TDeclareSpeller();
    ~TDeclareSpeller() override;

    void BeginRun(std::uint32_t param);
    void EndRun();
    std::int32_t AddSegment(const char* sourceA, const char* targetA, const char16_t* sourceW,
                            const char16_t* targetW, std::int32_t segmentId);
    TQAResultInfo* FirstResult();
    TQAResultInfo* NextResult();

    // Low byte WorkingMode, high byte Options: how both travel through the review.
    std::uint16_t ModeAndOptions() const;

    TSegmentList Segments;
    TUnknownWordList MisspelledWords;
    TUnknownWordList FalseAlarmWords;
    std::uint8_t WorkingMode = 1;
    std::uint8_t Options = DefaultOptions;
    std::int32_t DialogResult = 0;
    ILTSpellerRef Speller;
    std::int32_t ResultWordIndex = 0;
    std::int32_t ResultSegmentIndex = 0;
    TQAResultInfo ResultRecord{};

protected:
    // The language speller of a new run; tests put a speller of their own here.
    virtual ILTSpellerRef CreateSpeller();
    // The review of the collected segments: 1 = confirmed, 2 = cancelled.
    virtual int Execute(std::uint16_t& modeAndOptions);

private:
    TUnknownWordList& RememberedList();
};

} // namespace Lintor
