#include "engine/USpellerSpanish.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Each further engine reads the dictionary again (de_DE: about 0.05 s of processor time and
// 8 MB, all engines side by side), so a thread must have enough to check to be worth it: a run
// gets one more thread for each kSegmentsPerThread segments (about 0.06 s of checking on one
// thread), up to kMaxThreads.
constexpr std::size_t kSegmentsPerThread = 8192;
constexpr std::size_t kMaxThreads = 8;
// Segments per batch handed over by the run, and per piece taken by one thread at a time; the
// threads run at most kAheadPieces pieces ahead of the batch the run takes.
constexpr std::size_t kBatchSize = 4096;
constexpr std::size_t kPieceSize = 256;
constexpr std::size_t kAheadPieces = 256;

// A segment's text as UTF-16, widened into the speller's buffer for it when compact; a text
// longer than kKeptUnits goes to a buffer of its own, so that the speller does not keep room
// for the longest text it ever met.
constexpr std::size_t kKeptUnits = std::size_t{1} << 16;

std::u16string_view Widened(const TSegmentText& text, std::u16string& kept, std::u16string& once) {
    return text.Widen(text.size() > kKeptUnits ? once : kept);
}

} // namespace

// Texts with their answers, packed one after the other into a block of units and found
// through a table of slots that hold where each begins and a tag of its hash: a run remembers
// every distinct word it meets, and a node and a string of their own cost each about four
// times as much.
class TPackedAnswers {
public:
    static std::size_t Hash(std::u16string_view text) {
        return std::hash<std::u16string_view>()(text);
    }

    bool Find(std::u16string_view text, std::size_t hash, bool& answer) const {
        if (Slots.empty())
            return false;
        const std::uint32_t tag = Tag(hash);
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
            const TSlot slot = Slots[i];
            if (slot.At == 0)
                return false;
            if (slot.Tag != tag)
                continue;
            const char16_t* entry = Units.data() + slot.At - 1;
            if (LengthOf(entry) == text.size() &&
                std::equal(text.begin(), text.end(), entry + kHeaderUnits)) {
                answer = (entry[1] & kAnswerBit) != 0;
                return true;
            }
        }
    }

    // A text already there keeps its answer; one that would not fit is not remembered and is
    // asked again.
    void Add(std::u16string_view text, std::size_t hash, bool answer) {
        if (bool known = false; Find(text, hash, known))
            return;
        if (text.size() > kMaxLength || kMaxUnits - Units.size() < kHeaderUnits + text.size())
            return;
        if (4 * (Count + 1) > 3 * Slots.size())
            Grow();
        const auto at = static_cast<std::uint32_t>(Units.size());
        Units.push_back(static_cast<char16_t>(text.size() & 0xFFFF));
        Units.push_back(static_cast<char16_t>(text.size() >> 16 | (answer ? kAnswerBit : 0)));
        Units.insert(Units.end(), text.begin(), text.end());
        Place({at + 1, Tag(hash)});
        ++Count;
    }

private:
    // The length in two units, the answer in the second's top bit, then the text.
    static constexpr std::size_t kHeaderUnits = 2;
    static constexpr char16_t kAnswerBit = 0x8000;
    static constexpr std::size_t kMaxLength = (std::size_t{1} << 31) - 1;
    // Slots hold 32-bit offsets (plus one: 0 is a free slot).
    static constexpr std::size_t kMaxUnits = 0xFFFFFFFEu;
    static constexpr std::size_t kFirstSlots = 64;

    struct TSlot {
        std::uint32_t At = 0;
        std::uint32_t Tag = 0;
    };

    static std::size_t LengthOf(const char16_t* entry) {
        return entry[0] | std::size_t{static_cast<char16_t>(entry[1] & ~kAnswerBit)} << 16;
    }
    // The hash folded to 32 bits and mixed again: it chooses the slot, so that a table grows
    // without hashing its texts again, and spares reading the units of most other texts. The
    // mixing matters where size_t has 32 bits: the bits that chose the shard are the same for
    // every text of the table and would crowd its texts into a few runs of slots.
    static std::uint32_t Tag(std::size_t hash) {
        auto tag = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32) ^
                   static_cast<std::uint32_t>(hash);
        tag = (tag ^ tag >> 16) * 0x7FEB352Du;
        tag = (tag ^ tag >> 15) * 0x846CA68Bu;
        return tag ^ tag >> 16;
    }
    void Place(TSlot slot) {
        const std::size_t mask = Slots.size() - 1;
        std::size_t i = slot.Tag & mask;
        while (Slots[i].At != 0)
            i = (i + 1) & mask;
        Slots[i] = slot;
    }
    // Twice the slots: at most three in four taken keeps the probes short.
    void Grow() {
        const std::vector<TSlot> old = std::move(Slots);
        Slots.assign(old.empty() ? kFirstSlots : 2 * old.size(), TSlot{});
        for (const TSlot slot : old)
            if (slot.At != 0)
                Place(slot);
    }

    std::vector<char16_t> Units;
    std::vector<TSlot> Slots;
    std::size_t Count = 0;
};

// Query text -> the engine's answer, and word as written -> Known. Locked only while helpers
// run: shards keep the threads of a batch from waiting on each other.
class TSpellerSpanish::TAnswers {
public:
    bool Find(TAnswerKind kind, std::u16string_view text, bool& answer) {
        const std::size_t hash = TPackedAnswers::Hash(text);
        TShard& shard = ShardOf(kind, hash);
        std::unique_lock<std::mutex> lock(shard.Lock, std::defer_lock);
        if (Concurrent)
            lock.lock();
        return shard.Memo.Find(text, hash, answer);
    }
    void Add(TAnswerKind kind, std::u16string_view text, bool answer) {
        const std::size_t hash = TPackedAnswers::Hash(text);
        TShard& shard = ShardOf(kind, hash);
        std::unique_lock<std::mutex> lock(shard.Lock, std::defer_lock);
        if (Concurrent)
            lock.lock();
        shard.Memo.Add(text, hash, answer);
    }

    // Set only while no helper runs.
    bool Concurrent = false;

private:
    struct TShard {
        std::mutex Lock;
        TPackedAnswers Memo;
    };
    static constexpr std::size_t kShards = 64;

    TShard& ShardOf(TAnswerKind kind, std::size_t hash) {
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
    Ahead.reset();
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

void TSpellerSpanish::WaitPrepared() {
    WaitOpened();
    for (const std::unique_ptr<TSpellerSpanish>& helper : Helpers)
        if (helper)
            helper->WaitOpened();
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

// A run's segments checked ahead of the caller, piece by piece and in order, on the helpers'
// threads and on the caller's own while it waits; the caller takes them batch by batch.
// Threads run for the whole run, so they never wait for the caller to file a batch, and run at
// most kAheadPieces pieces ahead of it, so that the results waiting stay few.
class TSpellerSpanish::TRunAhead {
public:
    TRunAhead(TSpellerSpanish& owner, TSegments segments, std::uint8_t options)
        : Owner(owner), Segments(segments), Options(options),
          Pieces((segments.size() + kPieceSize - 1) / kPieceSize), Results(Pieces),
          Done(Pieces, false) {
        Owner.Answers->Concurrent = true;
        Threads.reserve(Owner.Helpers.size());
        for (std::size_t h = 0; h < Owner.Helpers.size(); ++h) {
            // A thread that cannot be started leaves its pieces to the others.
            try {
                Threads.emplace_back([this, h] { RunHelper(h); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~TRunAhead() {
        {
            const std::lock_guard<std::mutex> lock(Lock);
            Stopping = true;
        }
        Changed.notify_all();
        for (std::thread& thread : Threads)
            thread.join();
        Owner.Answers->Concurrent = false;
    }

    TRunAhead(const TRunAhead&) = delete;
    TRunAhead& operator=(const TRunAhead&) = delete;

    // True when the batch is the next one of the run.
    bool IsNext(TSegments batch) const {
        return batch.data() == Segments.data() + Taken && Taken + batch.size() <= Segments.size() &&
               (batch.size() % kPieceSize == 0 || Taken + batch.size() == Segments.size());
    }

    // The next batch's results; the caller's thread checks pieces itself while the batch's
    // are not done.
    void Take(TSegments batch, TSegmentChecks& checks) {
        checks.Clear();
        checks.Segments.reserve(batch.size());
        const std::size_t first = Taken / kPieceSize;
        const std::size_t last = (Taken + batch.size() + kPieceSize - 1) / kPieceSize;
        for (std::size_t piece = first; piece < last; ++piece) {
            WaitFor(piece);
            TSegmentChecks& result = Results[piece];
            checks.Segments.insert(checks.Segments.end(), result.Segments.begin(),
                                   result.Segments.end());
            std::move(result.Words.begin(), result.Words.end(), std::back_inserter(checks.Words));
            result = TSegmentChecks();
        }
        Taken += batch.size();
        {
            const std::lock_guard<std::mutex> lock(Lock);
            TakenPieces = last;
        }
        Changed.notify_all();
    }

private:
    // The next piece no thread has taken yet, or Pieces when none is left or the run stops.
    std::size_t Claim(bool wait) {
        std::unique_lock<std::mutex> lock(Lock);
        if (wait)
            Changed.wait(lock, [&] {
                return Stopping || NextPiece >= Pieces || NextPiece < TakenPieces + kAheadPieces;
            });
        if (Stopping || NextPiece >= Pieces || NextPiece >= TakenPieces + kAheadPieces)
            return Pieces;
        return NextPiece++;
    }

    void Check(TSpellerSpanish& speller, std::size_t piece) {
        const std::size_t first = piece * kPieceSize;
        TSegmentChecks result;
        try {
            speller.ILTSpeller::CheckSegments(
                Segments.subspan(first, std::min(kPieceSize, Segments.size() - first)), Options,
                result);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(Lock);
            if (!Error)
                Error = std::current_exception();
            Stopping = true;
            Changed.notify_all();
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(Lock);
            Results[piece] = std::move(result);
            Done[piece] = true;
        }
        Changed.notify_all();
    }

    void RunHelper(std::size_t h) {
        // The further threads answer only when their engine opens as the caller's did: a
        // failed engine answers differently. One that cannot open, even for want of memory,
        // leaves its pieces to the others: an exception leaving this thread would end the host.
        TSpellerSpanish& helper = *Owner.Helpers[h];
        bool open = false;
        try {
            helper.WaitOpened();
            open = helper.Engine->EnsureOpen();
        } catch (...) {
        }
        if (open)
            for (std::size_t piece; (piece = Claim(true)) < Pieces;)
                Check(helper, piece);
    }

    // While the piece is not done, the caller's thread checks the next piece no thread has
    // taken, and waits only when there is none.
    void WaitFor(std::size_t piece) {
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(Lock);
                if (Error)
                    std::rethrow_exception(Error);
                if (Done[piece])
                    return;
            }
            if (const std::size_t next = Claim(false); next < Pieces) {
                Check(Owner, next);
                continue;
            }
            std::unique_lock<std::mutex> lock(Lock);
            Changed.wait(lock, [&] { return Done[piece] || Error; });
        }
    }

    TSpellerSpanish& Owner;
    const TSegments Segments;
    const std::uint8_t Options;
    const std::size_t Pieces;
    std::vector<TSegmentChecks> Results;
    std::size_t Taken = 0; // segments handed to the caller

    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<bool> Done;
    std::size_t NextPiece = 0;
    std::size_t TakenPieces = 0;
    bool Stopping = false;
    std::exception_ptr Error;
    std::vector<std::thread> Threads;
};

std::size_t TSpellerSpanish::BeginChecks(TSegments segments, std::uint8_t options) {
    Ahead.reset();
    const std::size_t threads = ThreadsFor(segments.size());
    if (threads <= 1 || segments.size() <= kPieceSize || !IsReady()) {
        Helpers.clear();
        return 1;
    }
    // The helpers opened ahead while the segments arrived, and more when the count calls for it.
    if (Helpers.size() + 1 > threads)
        Helpers.resize(threads - 1);
    while (Helpers.size() + 1 < threads)
        AddHelper();
    Ahead = std::make_unique<TRunAhead>(*this, segments, options);
    return kBatchSize;
}

void TSpellerSpanish::CheckSegments(TSegments segments, std::uint8_t options,
                                    TSegmentChecks& checks) {
    WaitOpened();
    if (Ahead && Ahead->IsNext(segments)) {
        Ahead->Take(segments, checks);
        return;
    }
    ILTSpeller::CheckSegments(segments, options, checks);
}

void TSpellerSpanish::EndChecks() {
    // The helpers stay for a check of the run again, as after a change of the options.
    Ahead.reset();
}

void TSpellerSpanish::ReleaseHelpers() {
    Ahead.reset();
    // Each frees its dictionary on a thread of its own, side by side with the others. The room
    // for the threads is taken first: a thread started and then lost would end the process.
    std::vector<std::thread> threads;
    try {
        threads.reserve(Helpers.size());
    } catch (const std::bad_alloc&) {
        Helpers.clear();
        return;
    }
    for (std::unique_ptr<TSpellerSpanish>& helper : Helpers) {
        try {
            threads.emplace_back([&helper] { helper.reset(); });
        } catch (const std::system_error&) {
            helper.reset();
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    Helpers.clear();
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
    std::u16string longSource;
    std::u16string longTarget;
    const std::u16string_view source = Widened(segment.Source(), SourceUnits, longSource);
    const std::u16string_view target = Widened(segment.Target(), TargetUnits, longTarget);
    if ((options & soSkipTargetIsSource) && TargetMatchesSource(source, target))
        return 0;
    const TKelWordList list(target, woReplaceEscapes);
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
