#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/UExclusionOptions.h"
#include "core/ULTSpellerClasses.h"
#include "core/UWorkingModes.h"
#include "lintor/qa_plugin.h"
#include "plugin/UDeclare.h"
#include "plugin/ULTSpellerFiles.h"

// The spell-check declaration: the function "German (Germany)" and the check run behind it.
//
// A run belongs to the thread that began it: until its end, calls from any other thread get
// the answer of a call outside the protocol (0, null, nothing done) and touch nothing.
namespace Lintor {

// Where a run stands; calls that do not belong to the state are answered neutrally.
enum TRunState : std::uint8_t {
    rsIdle = 0,       // no run: ProcessBegin
    rsCollecting = 1, // ProcessSegment, then GetFirstResult
    rsReporting = 2,  // GetNextResult until null, then ProcessEnd
};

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

    // True while a run is active on a thread other than the caller's.
    bool RunOnAnotherThread() const;

    // Low byte WorkingMode, high byte Options: how both travel through the review.
    std::uint16_t ModeAndOptions() const;

    TSegmentList Segments;
    TUnknownWordList MisspelledWords;
    TUnknownWordList FalseAlarmWords;
    std::uint8_t WorkingMode = DefaultWorkingMode;
    std::uint8_t Options = DefaultOptions;
    std::int32_t DialogResult = 0;
    ILTSpellerRef Speller;
    std::int32_t ResultWordIndex = 0;
    std::int32_t ResultSegmentIndex = 0;
    TQAResultInfo ResultRecord{};
    TRunState RunState = rsIdle;
    // How the start of the run read the word list, and the working mode it read: a list that
    // could not be read whole is kept, and so is its mode.
    TWordListRead WordListState = wlAbsent;
    std::uint8_t RunStartMode = DefaultWorkingMode;

protected:
    // The language speller of a new run; tests put a speller of their own here.
    virtual ILTSpellerRef CreateSpeller();
    // The review of the collected segments: 1 = confirmed, 2 = cancelled.
    virtual int Execute(std::uint16_t& modeAndOptions);

private:
    TUnknownWordList& RememberedList();
    // True when the calling thread is the one whose run is active.
    bool OnRunThread() const;
    // The settings record and the remembered list, as the run leaves them; true when saved.
    bool StoreSettings();

    // The segment identifiers of MisspelledWords' instances, word after word, and where each
    // word's begin (one more for the end): read together once the review is confirmed, as the
    // segments lie all over memory and the host asks for one result at a time.
    void GatherResults();
    std::vector<std::int32_t> ResultSegmentIds;
    std::vector<std::size_t> ResultWordStarts;

    // The thread of the active run; none while idle.
    std::atomic<std::thread::id> RunThread{};
};

} // namespace Lintor
