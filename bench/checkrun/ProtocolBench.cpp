// The cost of the check run around the speller: collecting segments, the run and review
// state, handing out the results, and the word-list file, with a speller that costs nothing.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "plugin/ULTSpeller.h"
#include "plugin/ULTSpellerFiles.h"

using namespace Lintor;

namespace {

// Reports the whole target of each segment as one unknown word.
class TCheapSpeller : public ILTSpeller {
public:
    bool IsReady() override { return true; }
    // Hands the text to onWord before returning and does no lookup, so the time measured around it
    // belongs to the run's own bookkeeping.
    std::int32_t CheckSegment(const TSegmentData& segment, std::uint8_t, std::int32_t& wordCount,
                              const TOnWord& onWord) override {
        wordCount = 1;
        onWord(segment.Target().ToString());
        return 1;
    }
    std::int32_t GetSuggestions(std::u16string_view, TStringArray&) override { return 0; }
};

// Replaces only the creation of the speller; the benchmarks drive the inherited run methods, so
// the real run code is what they time.
class TBenchDeclaration : public TDeclareSpeller {
protected:
    ILTSpellerRef CreateSpeller() override { return std::make_shared<TCheapSpeller>(); }
};

// Gives a benchmark a settings folder of its own for as long as the object lives. Declare it
// before the TBenchDeclaration: locals are destroyed in reverse order, so the folder is still
// there while the declaration goes away.
struct TBenchFolder {
    TBenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lintor-bench-XXXXXX").string();
        Path = mkdtemp(pattern.data());
        // The old value is copied before setenv replaces it, because the pointer from getenv may
        // not survive the change.
        if (const char* old = std::getenv("TMPDIR"))
            OldTmpDir = old;
        setenv("TMPDIR", Path.c_str(), 1);
        setenv("LINTOR_REVIEW", "confirm", 1);
        // Comes after TMPDIR is set, so that the settings path is formed with the new folder in
        // place.
        WriteSettingsFile(GetConfigFileName(), 0, 7);
    }
    ~TBenchFolder() {
        // An empty OldTmpDir stands for a variable that wasn't set, so it is removed again instead
        // of being set to an empty text.
        if (OldTmpDir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", OldTmpDir.c_str(), 1);
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
    std::string Path;
    std::string OldTmpDir;
};

// Builds words from a letter that cycles through 26 and a tail of x that grows by one every 26
// words: 27 gives "Wortbx". The tail starts over at 1,000, so 1,000 gives "Wortm", the same as 12.
// The first 1,000 words all differ, and however large the count, there are at most 26 * 39 = 1,014
// different ones.
std::vector<std::u16string> Targets(std::int64_t count) {
    std::vector<std::u16string> targets;
    for (std::int64_t i = 0; i < count; ++i)
        targets.push_back(u"Wort" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                          std::u16string(static_cast<std::size_t>(i % 1000 / 26), u'x'));
    return targets;
}

// Leaves the run open: the caller must call EndRun before it begins the next one. The targets must
// outlive the call, since their text pointers are handed over.
void BeginAndCollect(TBenchDeclaration& declaration, const std::vector<std::u16string>& targets) {
    declaration.BeginRun(0);
    for (std::size_t i = 0; i < targets.size(); ++i)
        declaration.AddSegment(nullptr, nullptr, u"source", targets[i].c_str(),
                               static_cast<std::int32_t>(i));
}

void BM_WholeRunWithoutEngine(benchmark::State& state) {
    TBenchFolder folder;
    TBenchDeclaration declaration;
    std::vector<std::u16string> targets = Targets(state.range(0));
    for (auto _ : state) {
        BeginAndCollect(declaration, targets);
        std::size_t results = 0;
        // Walks to the null that ends the results, so handing out each one is part of the time.
        for (TQAResultInfo* r = declaration.FirstResult(); r; r = declaration.NextResult())
            ++results;
        declaration.EndRun();
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// With 1,000 segments every word is new; with 50,000 the same words come back about fifty times.
BENCHMARK(BM_WholeRunWithoutEngine)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_CollectSegments(benchmark::State& state) {
    TBenchFolder folder;
    TBenchDeclaration declaration;
    std::vector<std::u16string> targets = Targets(state.range(0));
    for (auto _ : state) {
        BeginAndCollect(declaration, targets);
        // Ends the run without asking for a result, so the time covers only beginning, collecting
        // and ending.
        declaration.EndRun();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectSegments)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_WordListFile(benchmark::State& state) {
    TBenchFolder folder;
    TUnknownWordList list;
    for (const std::u16string& word : Targets(state.range(0)))
        list.AddWord(word);
    std::string name = GetConfigFileName() + WordListSuffix;
    for (auto _ : state) {
        WriteWordListFile(name, list);
        // A fresh list for each round, so that reading starts from empty and not from the words of
        // the round before.
        TUnknownWordList read;
        ReadWordListFile(name, read);
        benchmark::DoNotOptimize(read.Count());
    }
    // Counts the words the list really holds, which is what each round writes and reads.
    state.SetItemsProcessed(state.iterations() * list.Count());
}
BENCHMARK(BM_WordListFile)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
