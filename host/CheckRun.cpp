#include "CheckRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "CheckText.h"
#include "platform/HostServices.h"
#include "platform/System.h"

namespace Lintor::Host {

namespace {

using TClock = std::chrono::steady_clock;

class TStopwatch {
public:
    explicit TStopwatch(TClock::duration& total) : Total(total), Start(TClock::now()) {}
    ~TStopwatch() { Total += TClock::now() - Start; }
    TStopwatch(const TStopwatch&) = delete;
    TStopwatch& operator=(const TStopwatch&) = delete;

private:
    TClock::duration& Total;
    TClock::time_point Start;
};

// Threads that live for the whole send and prepare the parts of one piece side by side while
// the host's thread sends the piece before: threads started for each piece cost more than its
// work. The host's thread takes parts too once it has sent its piece, and all of them when no
// thread could be started.
class TPartWorkers {
public:
    explicit TPartWorkers(std::size_t threads) {
        // The room first: a thread started and then lost with the vector would end the process.
        try {
            Threads.reserve(threads);
        } catch (const std::bad_alloc&) {
            return;
        }
        for (std::size_t t = 0; t < threads; ++t) {
            try {
                Threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~TPartWorkers() {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        for (std::thread& thread : Threads) {
            thread.join();
        }
    }
    TPartWorkers(const TPartWorkers&) = delete;
    TPartWorkers& operator=(const TPartWorkers&) = delete;

    // Starts work(0) ... work(count - 1); Finish must follow before the next Start.
    void Start(std::size_t count, std::function<void(std::size_t)> work) {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Work = std::move(work);
            Count = count;
            Next = 0;
            Finished = 0;
            Failed = nullptr;
            ++Generation;
        }
        Wake.notify_all();
    }

    // Takes the parts no thread has taken, waits for the others, and passes on a failure.
    void Finish() {
        std::unique_lock<std::mutex> lock(Mutex);
        const std::size_t generation = Generation;
        lock.unlock();
        Take(generation);
        lock.lock();
        Done.wait(lock, [&] { return Finished == Count; });
        if (Failed) {
            std::rethrow_exception(Failed);
        }
    }

private:
    void Serve() {
        std::size_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Wake.wait(lock, [&] { return Stopping || Generation != seen; });
                if (Stopping) {
                    return;
                }
                seen = Generation;
            }
            Take(seen);
        }
    }

    void Take(std::size_t generation) {
        for (;;) {
            std::size_t part;
            {
                const std::lock_guard<std::mutex> lock(Mutex);
                if (Generation != generation || Next >= Count) {
                    return;
                }
                part = Next++;
            }
            std::exception_ptr failed;
            try {
                Work(part);
            } catch (...) {
                failed = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(Mutex);
            if (failed && !Failed) {
                Failed = failed;
            }
            if (++Finished == Count) {
                Done.notify_all();
            }
        }
    }

    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Done;
    std::function<void(std::size_t)> Work;
    std::size_t Count = 0;
    std::size_t Next = 0;
    std::size_t Finished = 0;
    std::size_t Generation = 0;
    bool Stopping = false;
    std::exception_ptr Failed;
    std::vector<std::thread> Threads;
};

} // namespace

void TSegmentTable::Add(const TBilingualFile& file) {
    if (file.Segments.empty()) {
        return;
    }
    Files.push_back(&file);
    Firsts.push_back(Rows);
    Rows += file.Segments.size();
}

TSegmentRef TSegmentTable::operator[](std::size_t row) const {
    auto after = std::upper_bound(Firsts.begin(), Firsts.end(), row);
    auto file = static_cast<std::size_t>(after - Firsts.begin()) - 1;
    return {Files[file], &Files[file]->Segments[row - Firsts[file]]};
}

TSegmentTable BuildSegmentTable(const std::vector<TBilingualFile>& files) {
    TSegmentTable table;
    for (const auto& file : files) {
        table.Add(file);
    }
    return table;
}

TCheckRun::TCheckRun() {
    Platform::SetEnvironmentVariable(ReviewResultVariable, "");
}

void TCheckRun::Begin(const TPluginModule& module, std::int32_t functionIndex) {
    Module = &module;
    FunctionIndex = functionIndex;
    TStopwatch watch(InPlugin);
    module.ProcessBegin(functionIndex, 0);
}

void TCheckRun::Abandon() {
    if (Module) {
        Module->ProcessEnd(FunctionIndex);
        Module = nullptr;
    }
}

TCheckResult TCheckRun::Run(const TSegmentTable& table, const TCheckTextOptions& checkText) {
    const TPluginModule& module = *Module;
    const std::int32_t functionIndex = FunctionIndex;
    TClock::duration& inPlugin = InPlugin;
    TCheckResult result;
    std::unordered_map<std::u16string, std::size_t> wordIndex;

    std::size_t lastWord = 0;
    auto collect = [&](const LintorChar16* wordText, std::int32_t segmentId) {
        std::u16string_view word = TextView(wordText);
        if (segmentId < 0 || static_cast<std::size_t>(segmentId) >= table.size()) {
            ++result.StrayResults;
            return;
        }
        // A word's instances come one after the other: most results name the last word again.
        if (result.Words.empty() || result.Words[lastWord].Word != word) {
            auto [it, added] = wordIndex.try_emplace(std::u16string(word), result.Words.size());
            if (added) {
                result.Words.push_back({it->first, {}, {}});
            }
            lastWord = it->second;
        }
        result.Words[lastWord].Instances.push_back(static_cast<std::size_t>(segmentId));
        ++result.InstanceCount;
    };

    // The texts are made UTF-16 only to be sent, which the module copies: a piece of rows at a
    // time, prepared side by side while the piece before is sent, each part of a piece into
    // one buffer of its own that serves piece after piece, so that what stays is the size of a
    // part, not of its longest texts.
    // Preparing is the slower side: on 16 copies of the corpus the host's thread waited 0.5 s
    // for it with 4 threads, 0.4 s with 6, 0.3 s with 8, besides the module's own threads;
    // each piece has parts for twice the threads, so that none waits for the others long.
    constexpr std::size_t threads = 6, part = 512, piece = 2 * threads * part;
    struct TPart {
        TSegmentTexts Texts;
        std::u16string Sent;             // each row's source and target, each ending in a NUL
        std::vector<std::size_t> Starts; // where each row's source and target begin in Sent
        std::size_t TargetUnits = 0;
    };
    const std::size_t partsPerPiece = (std::min(piece, table.size()) + part - 1) / part;
    std::vector<TPart> parts(2 * partsPerPiece);
    TPartWorkers workers(threads);
    // Starts preparing the piece of rows from first on.
    auto prepare = [&](std::size_t first) {
        const std::size_t count = std::min(piece, table.size() - first);
        TPart* into = &parts[(first / piece) % 2 * partsPerPiece];
        workers.Start((count + part - 1) / part, [&, first, count, into](std::size_t p) {
            TPart& sent = into[p];
            const std::size_t end = std::min(count, (p + 1) * part);
            // Units are no more than bytes but for the few that placeholders add.
            std::size_t units = 0;
            for (std::size_t i = p * part; i < end; ++i) {
                const TSegmentRef& row = table[first + i];
                units += row.File->Source(*row.Segment).size() +
                         row.File->Target(*row.Segment).size() + 8;
            }
            sent.Sent.clear();
            sent.Sent.reserve(units);
            sent.Starts.clear();
            for (std::size_t i = p * part; i < end; ++i) {
                const TSegmentRef& row = table[first + i];
                PrepareForCheck(*row.File, *row.Segment, checkText, sent.Texts);
                sent.TargetUnits += sent.Texts.Target.size();
                for (const std::u16string* text :
                     {&CheckedSource(sent.Texts), &CheckedTarget(sent.Texts)}) {
                    sent.Starts.push_back(sent.Sent.size());
                    sent.Sent.append(*text).push_back(u'\0');
                }
            }
        });
    };
    if (!table.empty()) {
        prepare(0);
        workers.Finish();
    }
    for (std::size_t first = 0; first < table.size(); first += piece) {
        const bool next = first + piece < table.size();
        if (next) {
            prepare(first + piece);
        }
        const TPart* from = &parts[(first / piece) % 2 * partsPerPiece];
        {
            // Timed piece by piece: a clock read per call would cost as much as the call.
            TStopwatch watch(inPlugin);
            for (std::size_t i = 0; i < std::min(piece, table.size() - first); ++i) {
                const TPart& sent = from[i / part];
                const std::size_t at = 2 * (i % part);
                module.ProcessSegment(
                    functionIndex, nullptr, nullptr, sent.Sent.data() + sent.Starts[at],
                    sent.Sent.data() + sent.Starts[at + 1], static_cast<std::int32_t>(first + i));
            }
        }
        if (next) {
            workers.Finish();
        }
    }
    // Every result is a word of some target, so more results than target characters means
    // a module that never ends its results.
    std::size_t bound = 1;
    for (const TPart& sent : parts) {
        bound += sent.TargetUnits;
    }
    parts = {};
    // What the preparing threads freed stays in their own arenas, beside what the module takes
    // for its results next: on 16 copies of the corpus the run's peak fell by 11 MiB.
    Platform::ReleaseFreedMemory();
    // The results are taken a batch at a time, the clock read once for the batch, and filed
    // after it: a result's word stays where the module keeps it until ProcessEnd.
    constexpr std::size_t batch = 4096;
    std::vector<std::pair<const LintorChar16*, std::int32_t>> taken;
    const TQAResultInfo* info;
    {
        TStopwatch watch(inPlugin);
        info = module.GetFirstResult(functionIndex);
    }
    std::size_t count = 0;
    while (info) {
        taken.clear();
        {
            TStopwatch watch(inPlugin);
            while (info && taken.size() < batch) {
                if (++count > bound) {
                    result.Runaway = true;
                    info = nullptr;
                    break;
                }
                // Read before the next call: the module reuses the record.
                taken.emplace_back(info->WordText, info->SegmentId);
                info = module.GetNextResult(functionIndex);
            }
        }
        for (const auto& [word, segmentId] : taken) {
            collect(word, segmentId);
        }
    }
    {
        TStopwatch watch(inPlugin);
        module.ProcessEnd(functionIndex);
    }
    Module = nullptr;
    result.PluginSeconds = std::chrono::duration<double>(inPlugin).count();
    if (const char* told = std::getenv(ReviewResultVariable)) {
        result.ReviewResult = told;
    }
    return result;
}

} // namespace Lintor::Host
