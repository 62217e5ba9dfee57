#include "engine/USpellerSpanish.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/UHunSpellLib.h"
#include "lang/USegment.h"
#include "lang/USegmentText.h"
#include "platform/CharClasses.h"
#include "platform/Charset.h"
#include "platform/Files.h"
#include "platform/Locale.h"

namespace Lintor {
namespace {

using namespace Kelvo::Lang;

constexpr std::uint16_t wfNotAWord = wfPunctuation | wfSeparator | wfSymbol | wfOther;

// Each further engine reads the dictionary again (de_DE: about 0.05 s and 8 MB, one engine
// at a time), so a thread must have enough to check to be worth it: a run gets one more thread
// for each kSegmentsPerThread segments (about 0.15 s of checking), up to kMaxThreads.
constexpr std::size_t kSegmentsPerThread = 32768;
constexpr std::size_t kMaxThreads = 8;
// Segments per batch handed over by the run, and per piece taken by one thread at a time.
constexpr std::size_t kBatchSize = 8192;
constexpr std::size_t kPieceSize = 256;

} // namespace

// Query text -> the engine's answer, and word as written -> Known. Locked only while helpers
// run: shards keep the threads of a batch from waiting on each other.
class TSpellerSpanish::TAnswers {
public:
    bool Find(TAnswerKind kind, std::u16string_view text, bool& answer) {
        TShard& shard = ShardOf(kind, text);
        std::unique_lock<std::mutex> lock(shard.Lock, std::defer_lock);
        if (Concurrent)
            lock.lock();
        const auto found = shard.Memo.find(text);
        if (found == shard.Memo.end())
            return false;
        answer = found->second;
        return true;
    }
    void Add(TAnswerKind kind, std::u16string_view text, bool answer) {
        TShard& shard = ShardOf(kind, text);
        std::unique_lock<std::mutex> lock(shard.Lock, std::defer_lock);
        if (Concurrent)
            lock.lock();
        shard.Memo.emplace(text, answer);
    }

    // Set only while no helper runs.
    bool Concurrent = false;

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>()(text);
        }
    };
    struct TShard {
        std::mutex Lock;
        std::unordered_map<std::u16string, bool, THash, std::equal_to<>> Memo;
    };
    static constexpr std::size_t kShards = 16;

    TShard& ShardOf(TAnswerKind kind, std::u16string_view text) {
        const std::size_t hash = THash()(text);
        return Shards[kind][(hash >> 8) % kShards];
    }

    TShard Shards[2][kShards];
};

TSpellerSpanish::TSpellerSpanish()
    : TSpellerSpanish(std::make_unique<THunSpell>("de_DE"), GermanProbeWords()) {}

TSpellerSpanish::TSpellerSpanish(std::unique_ptr<THunSpell> engine,
                                 std::vector<std::u16string> probeWords)
    : TSpellerSpanish(std::move(engine), std::make_shared<TAnswers>()) {
    ProbeWords = std::move(probeWords);
}

TSpellerSpanish::TSpellerSpanish(std::unique_ptr<THunSpell> engine,
                                 std::shared_ptr<TAnswers> answers)
    : Engine(std::move(engine)), Answers(std::move(answers)) {}

TSpellerSpanish::~TSpellerSpanish() {
    WaitOpened();
}

void TSpellerSpanish::Prepare(std::size_t segmentCount) {
    // The threads a run checks on change only every kSegmentsPerThread segments.
    if (segmentCount % kSegmentsPerThread != 0)
        return;
    if (segmentCount == 0) {
        OpenAhead();
        return;
    }
    // Each further thread's engine opens while the rest of the segments arrive.
    if (!Engine || !Engine->LoadLibrary())
        return;
    while (Helpers.size() + 1 < ThreadsFor(segmentCount))
        AddHelper().OpenAhead();
}

TSpellerSpanish& TSpellerSpanish::AddHelper() {
    Helpers.push_back(
        std::unique_ptr<TSpellerSpanish>(new TSpellerSpanish(Engine->NewInstance(), Answers)));
    return *Helpers.back();
}

void TSpellerSpanish::OpenAhead() {
    // The library is loaded here and not on the thread: loading takes the dynamic loader's
    // lock, which a module being unloaded holds while its speller waits for the thread.
    if (!Engine || Opening.joinable() || Engine->IsOpen() || !Engine->LoadLibrary())
        return;
    try {
        Opening = std::thread([this] {
            // A failure here is met again, and told, when the run asks IsReady.
            try {
                Engine->EnsureOpen();
            } catch (...) {
            }
        });
    } catch (const std::system_error&) {
        // No thread: the engine opens when the run first needs it.
    }
}

void TSpellerSpanish::WaitOpened() {
    if (Opening.joinable())
        Opening.join();
}

const std::vector<std::u16string>& TSpellerSpanish::GermanProbeWords() {
    static const std::vector<std::u16string> words{u"Hauses", u"für", u"zwischen"};
    return words;
}

bool TSpellerSpanish::IsReady() {
    WaitOpened();
    if (!Engine || !Engine->EnsureOpen())
        return false;
    for (const std::u16string& word : ProbeWords)
        if (!Query(word))
            return false;
    return true;
}

std::size_t TSpellerSpanish::ThreadsFor(std::size_t segmentCount) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores, kMaxThreads, 1 + segmentCount / kSegmentsPerThread});
}

std::size_t TSpellerSpanish::BatchSize(std::size_t segmentCount) {
    Threads = ThreadsFor(segmentCount);
    Unchecked = segmentCount;
    return Threads > 1 ? kBatchSize : 1;
}

void TSpellerSpanish::CheckSegments(TSegments segments, std::uint8_t options,
                                    TSegmentChecks& checks) {
    WaitOpened();
    if (Threads <= 1 || segments.size() <= kPieceSize || !Engine || !Engine->LoadLibrary()) {
        ILTSpeller::CheckSegments(segments, options, checks);
        return;
    }
    // After the run's last batch each helper frees its dictionary on its own thread, at once
    // and side by side, instead of one after the other when the speller goes; a later run
    // reads them again.
    const bool lastBatch = segments.size() >= Unchecked;
    Unchecked -= std::min(Unchecked, segments.size());
    while (Helpers.size() + 1 < Threads)
        AddHelper();

    const std::size_t pieces = (segments.size() + kPieceSize - 1) / kPieceSize;
    std::vector<TSegmentChecks> results(pieces);
    std::atomic<std::size_t> nextPiece{0};
    auto work = [&](TSpellerSpanish& speller) {
        for (std::size_t piece; (piece = nextPiece.fetch_add(1)) < pieces;) {
            const std::size_t first = piece * kPieceSize;
            speller.ILTSpeller::CheckSegments(
                segments.subspan(first, std::min(kPieceSize, segments.size() - first)), options,
                results[piece]);
        }
    };
    // The other threads answer only when this speller's engine opened too: a failed engine
    // answers differently, and then this thread checks everything as a serial run would.
    enum : int { esOpening, esOpen, esFailed };
    std::atomic<int> engineState{esOpening};
    std::vector<std::exception_ptr> errors(Threads);
    std::vector<std::thread> threads;
    Answers->Concurrent = true;
    try {
        threads.reserve(Threads - 1);
        for (std::size_t h = 0; h + 1 < Threads; ++h) {
            // A thread that cannot be started leaves its pieces to the others.
            try {
                threads.emplace_back([&, h] {
                    try {
                        TSpellerSpanish& helper = *Helpers[h];
                        helper.WaitOpened();
                        if (helper.Engine->EnsureOpen()) {
                            engineState.wait(esOpening);
                            if (engineState.load() == esOpen)
                                work(helper);
                        }
                        if (lastBatch)
                            Helpers[h].reset();
                    } catch (...) {
                        errors[h + 1] = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        engineState.store(Engine->EnsureOpen() ? esOpen : esFailed);
        engineState.notify_all();
        work(*this);
    } catch (...) {
        errors[0] = std::current_exception();
        nextPiece.store(pieces);
        int opening = esOpening;
        engineState.compare_exchange_strong(opening, esFailed);
        engineState.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
    Answers->Concurrent = false;
    if (lastBatch)
        Helpers.clear();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);

    checks.Clear();
    checks.Segments.reserve(segments.size());
    for (TSegmentChecks& piece : results) {
        checks.Segments.insert(checks.Segments.end(), piece.Segments.begin(), piece.Segments.end());
        std::move(piece.Words.begin(), piece.Words.end(), std::back_inserter(checks.Words));
    }
}

bool TSpellerSpanish::Remembering() const {
    return Engine && Engine->IsOpen();
}

TSpellerInstallation CheckSpellerInstallation(const std::string& folder) {
    TSpellerInstallation result;
    std::string base = folder.empty() ? THunSpell::DefaultDictionaryFolder() : folder;
    if (base.empty() || base.back() != Platform::PathSeparator)
        base += Platform::PathSeparator;
    const std::string library = base + DefaultEngineLibraryName();
    if (!Platform::PathPresent(library)) {
        result.Problem = library + ": missing";
        return result;
    }
    if (!LoadEngineLibrary(library)) {
        result.Problem = library + ": cannot be loaded as the engine library";
        return result;
    }
    auto engine = std::make_unique<THunSpell>("de_DE", base, library);
    for (const std::string& file : {engine->GetAffFileName(), engine->GetDicFileName()}) {
        if (std::string problem = THunSpell::DictionaryFileProblem(file); !problem.empty()) {
            result.Problem = file + ": " + problem;
            return result;
        }
    }
    const std::string pair = base + "de_DE.aff, de_DE.dic";
    if (!engine->EnsureOpen()) {
        result.Problem = pair + ": the engine cannot open the dictionary pair";
        return result;
    }
    TSpellerSpanish speller(std::move(engine), TSpellerSpanish::GermanProbeWords());
    for (const std::u16string& word : TSpellerSpanish::GermanProbeWords()) {
        if (!speller.Query(word)) {
            result.Problem = pair + ": damaged, the known word \"" + Platform::Utf16ToUtf8(word) +
                             "\" is not accepted";
            return result;
        }
    }
    result.Ready = true;
    return result;
}

bool TSpellerSpanish::Query(std::u16string_view text) {
    WaitOpened();
    if (bool answer = false; Answers->Find(akQuery, text, answer))
        return answer;
    std::u16string word(text);
    for (char16_t& c : word)
        if (c == u'\u2019')
            c = u'\'';
    const bool correct = Engine && Engine->Spell(Platform::Utf16ToUtf8(word));
    if (Remembering())
        Answers->Add(akQuery, text, correct);
    return correct;
}

bool TSpellerSpanish::Known(std::u16string_view word, const std::u16string& lowerWord) {
    bool correct = false;
    if (word != lowerWord)
        correct = Query(word);
    if (!correct)
        correct = Query(lowerWord);
    return correct;
}

std::int32_t TSpellerSpanish::CheckSegment(const TSegmentData& segment, std::uint8_t options,
                                           std::int32_t& wordCount, const TOnWord& onWord) {
    WaitOpened();
    wordCount = 0;
    std::int32_t result = 0;
    const std::u16string_view source = segment.Source;
    if ((options & soSkipTargetIsSource) && TargetMatchesSource(source, segment.Target))
        return 0;
    const TKelWordList list(segment.Target, woReplaceEscapes);
    std::uint16_t excluded = wfNotAWord;
    if (options & soSkipDigits)
        excluded |= wfDigit;
    for (const TKelWord& token : list) {
        if (token.Kind != wkWord)
            continue;
        const bool isAbbreviation = token.Flags & wfAbbreviation;
        if (!isAbbreviation && (token.Length <= 0 || (token.Flags & excluded)))
            continue;
        // A middle dot sets no character bit: a word of middle dots alone holds nothing to check.
        if (!isAbbreviation && !(token.Flags & (wfInitialUpper | wfInnerUpper | wfLower | wfDigit)))
            continue;
        ++wordCount;

        const std::u16string_view text = list.WordText(token);
        bool correct = false;
        if (!Answers->Find(akWord, text, correct)) {
            correct = Known(text, Platform::LowerCase(text));
            if (Remembering())
                Answers->Add(akWord, text, correct);
        }
        if (correct)
            continue;

        std::u16string word(text);
        if (isAbbreviation) {
            // Checked without its full stop; reported with it.
            std::u16string lowerWord = Platform::LowerCase(text);
            if (!word.empty())
                word.pop_back();
            if (!lowerWord.empty())
                lowerWord.pop_back();
            correct = (options & soAbbreviations) ? true : Query(lowerWord);
        }

        if (!correct && (token.Flags & wfLower) &&
            (token.Flags & (wfInitialUpper | wfInnerUpper)) && (options & soMixedCaseInSource)) {
            std::int32_t position = 0;
            correct = IsWholeWordIn(word, source, position);
            // A capitalised word that begins both texts is only the start of a sentence.
            if (correct && !(token.Flags & wfInnerUpper) && token.Start == 0 && position == 1)
                correct = false;
        }

        if (!correct && (token.Flags & wfInitialUpper) && !(token.Flags & wfLower)) {
            if (options & soUpperCase)
                correct = true;
            else if (options & soUpperCaseInSource)
                correct = IsWholeWordIn(word, source);
        }

        if (!correct) {
            if (isAbbreviation && (word.empty() || word.back() != u'.'))
                word += u'.';
            if (onWord)
                onWord(word);
            ++result;
        }
    }
    return result;
}

std::int32_t TSpellerSpanish::GetSuggestions(std::u16string_view word, TStringArray& suggestions) {
    WaitOpened();
    if (!Engine) {
        suggestions.clear();
        return 0;
    }
    return Engine->Suggest(Platform::Utf16ToUtf8(word), suggestions);
}

} // namespace Lintor
