#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/UExclusionOptions.h"
#include "core/ULTSpellerClasses.h"
#include "engine/UHunSpell.h"

// The German (Germany) speller: tokenises a segment's target text and checks its words
// against the de_DE dictionary next to the module, under the exclusion options.
namespace Lintor {

class TSpellerSpanish : public ILTSpeller {
public:
    // Checks against de_DE next to the module, with the default engine library.
    TSpellerSpanish();
    // Checks against the dictionary pair of the given engine wrapper; ready when the engine
    // opens it and accepts every probe word.
    explicit TSpellerSpanish(std::unique_ptr<Kelvo::Lang::THunSpell> engine,
                             std::vector<std::u16string> probeWords = {});
    ~TSpellerSpanish() override;

    // Words any German (Germany) dictionary knows: one formed by an affix rule, one with an
    // umlaut, one from the end of the word list. A damaged or truncated pair lacks one.
    static const std::vector<std::u16string>& GermanProbeWords();

    // Opens the engine, and those of the further threads the segments so far call for, each
    // on a thread of its own while the host sends the run's segments.
    void Prepare(std::size_t segmentCount) override;
    void WaitPrepared() override;
    // True when the engine library loaded, the dictionary pair opened and the probe words are
    // accepted: without that every word would count as unknown.
    bool IsReady() override;
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t options,
                              std::int32_t& wordCount, const TOnWord& onWord) override;
    std::int32_t GetSuggestions(std::u16string_view word, TStringArray& suggestions) override;
    // Large runs are checked ahead of the caller on several threads, each with an engine of its
    // own, and handed over in batches.
    std::size_t BeginChecks(TSegments segments, std::uint8_t options) override;
    void CheckSegments(TSegments segments, std::uint8_t options, TSegmentChecks& checks) override;
    void EndChecks() override;
    void ReleaseHelpers() override;

    // The threads a run of segmentCount segments is checked on, this one included.
    static std::size_t ThreadsFor(std::size_t segmentCount);

    // One dictionary query: the text with U+2019 read as an apostrophe. Each distinct text
    // reaches the engine once while it is open; the answer is remembered for the speller's life.
    bool Query(std::u16string_view text);

private:
    // The remembered answers of a speller and of the helpers that check its batches.
    class TAnswers;
    class TRunAhead;
    enum TAnswerKind { akQuery, akWord };

    TSpellerSpanish(std::unique_ptr<Kelvo::Lang::THunSpell> engine,
                    std::shared_ptr<TAnswers> answers);
    // Whether the dictionary knows the word as written or in lower case.
    bool Known(std::u16string_view word, const std::u16string& lowerWord);
    // Answers are kept only from an open engine: one that failed to open may open later.
    bool Remembering() const;
    // One more speller for another thread, on a fresh handle of the engine, sharing the answers.
    TSpellerSpanish& AddHelper();
    // Starts opening the engine on a thread of its own.
    void OpenAhead();
    // Waits for the opening OpenAhead started, before anything else uses the engine.
    void WaitOpened();

    std::unique_ptr<Kelvo::Lang::THunSpell> Engine;
    // Spellers of their own for the other threads of a batch, kept for later batches.
    std::vector<std::unique_ptr<TSpellerSpanish>> Helpers;
    // The run's checks ahead of the caller, between BeginChecks and EndChecks.
    std::unique_ptr<TRunAhead> Ahead;
    std::shared_ptr<TAnswers> Answers;
    std::vector<std::u16string> ProbeWords;
    std::thread Opening;
    // The texts of the segment being checked, when kept compact: each speller checks on one
    // thread at a time.
    std::u16string SourceUnits;
    std::u16string TargetUnits;
};

// What a check of an installation found: the engine library and the de_DE pair in a folder.
struct TSpellerInstallation {
    bool Ready = false;
    std::string Problem; // when not ready, one line: the file at fault and what is wrong
};

// Loads the engine library of the folder, opens its de_DE pair and checks the probe words, as
// a run would. The engine library stays loaded for the process.
TSpellerInstallation CheckSpellerInstallation(const std::string& folder);

} // namespace Lintor
