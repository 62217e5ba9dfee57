// What the run's segment list costs on the corpus's texts: collecting them as the host sends
// them, and widening them again for the readers that need UTF-16 (the speller, per segment).
// Each on the texts as the catalogs write them (/0) and as lintor sends them (/1): with word
// joiners behind placeholders, which the list keeps in compact texts too.
//
//   LINTOR_CORPUS=CORPUS_DIR checkrun_segments_bench [GOOGLE_BENCHMARK_ARGS...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BilingualFile.h"
#include "CheckText.h"
#include "CorpusSegments.h"
#include "common/PoCatalog.h"
#include "core/ULTSpellerClasses.h"

using namespace Lintor;

namespace {

std::vector<TCorpusSegment> LoadSentSegments(const std::string& folder) {
    std::vector<TCorpusSegment> segments;
    Host::TSegmentTexts texts;
    for (const std::string& path : LintorBench::PoFiles(folder)) {
        const Host::TBilingualFile file = Host::ReadBilingualFile(path);
        for (const Host::TBilingualSegment& segment : file.Segments) {
            Host::PrepareForCheck(file, segment, Host::TCheckTextOptions{}, texts);
            segments.push_back({Host::CheckedSource(texts), Host::CheckedTarget(texts)});
        }
    }
    return segments;
}

const std::vector<TCorpusSegment>& Corpus(const benchmark::State& state) {
    static const char* const folder = std::getenv("LINTOR_CORPUS");
    static const std::vector<TCorpusSegment> corpora[2] = {
        folder ? LoadCorpusSegments(folder) : std::vector<TCorpusSegment>(),
        folder ? LoadSentSegments(folder) : std::vector<TCorpusSegment>(),
    };
    return corpora[state.range(0) != 0];
}

std::size_t Units(const std::vector<TCorpusSegment>& corpus) {
    std::size_t units = 0;
    for (const TCorpusSegment& segment : corpus)
        units += segment.Source.size() + segment.Target.size();
    return units;
}

void Collect(const std::vector<TCorpusSegment>& corpus, TSegmentList& list) {
    std::int32_t id = 0;
    for (const TCorpusSegment& segment : corpus)
        list.Add(nullptr, nullptr, segment.Source.c_str(), segment.Target.c_str(), ++id);
}

// Every segment of the corpus into a list, as ProcessSegment hands them over.
void BM_CollectSegments(benchmark::State& state) {
    const std::vector<TCorpusSegment>& corpus = Corpus(state);
    if (corpus.empty()) {
        state.SkipWithError("set LINTOR_CORPUS to a folder written by scripts/corpus");
        return;
    }
    for (auto _ : state) {
        TSegmentList list;
        Collect(corpus, list);
        benchmark::DoNotOptimize(&list[list.size() - 1]);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * Units(corpus) * sizeof(char16_t)));
    state.counters["segments"] = static_cast<double>(corpus.size());
}
BENCHMARK(BM_CollectSegments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both texts of every segment as UTF-16, each widened into the reader's buffer when compact.
void BM_WidenTexts(benchmark::State& state) {
    const std::vector<TCorpusSegment>& corpus = Corpus(state);
    if (corpus.empty()) {
        state.SkipWithError("set LINTOR_CORPUS to a folder written by scripts/corpus");
        return;
    }
    TSegmentList list;
    Collect(corpus, list);
    std::size_t compact = 0;
    std::size_t compactUnits = 0;
    for (const TSegmentData& segment : list) {
        for (const TSegmentText& text : {segment.Source(), segment.Target()}) {
            compact += text.IsCompact();
            compactUnits += text.IsCompact() ? text.size() : 0;
        }
    }
    std::u16string sourceBuffer;
    std::u16string targetBuffer;
    for (auto _ : state) {
        for (const TSegmentData& segment : list) {
            const std::u16string_view source = segment.Source().Widen(sourceBuffer);
            const std::u16string_view target = segment.Target().Widen(targetBuffer);
            benchmark::DoNotOptimize(source.data());
            benchmark::DoNotOptimize(target.data());
        }
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * Units(corpus) * sizeof(char16_t)));
    state.counters["compact_texts"] = static_cast<double>(compact);
    state.counters["compact_units_%"] =
        100.0 * static_cast<double>(compactUnits) / static_cast<double>(Units(corpus));
    state.counters["texts"] = static_cast<double>(2 * list.size());
    state.counters["ns/segment"] =
        benchmark::Counter(static_cast<double>(state.iterations() * list.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WidenTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
