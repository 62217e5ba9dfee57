/*
 * Measures how fast TKelWordList splits text into tokens, on real translations and on generated
 * strings of about 100,000 units. The translations come from the folder named in LINTOR_CORPUS,
 * are loaded once and then shared; without them the corpus benchmark reports an error while the
 * generated ones still run. Each generated case builds its text first and passes it to Tokenise,
 * which times the tokenising alone.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/PoCatalog.h"
#include "lang/USegment.h"
#include "platform/Charset.h"

using namespace Kelvo::Lang;

namespace {

struct TCorpus {
    std::vector<std::u16string> Texts;
    // Size of the targets before conversion to UTF-16; the corpus throughput is based on it.
    std::size_t Utf8Bytes = 0;
};

const TCorpus& Corpus() {
    // The library may call a benchmark function several times while it looks for an iteration
    // count, and the static keeps the corpus from being read again each time.
    static const TCorpus corpus = [] {
        TCorpus c;
        const char* folder = std::getenv("LINTOR_CORPUS");
        if (!folder) {
            return c;
        }
        for (const LintorBench::TPoSegment& s : LintorBench::ReadPoSegments(folder)) {
            c.Texts.push_back(Lintor::Platform::Utf8ToUtf16(s.Target));
            c.Utf8Bytes += s.Target.size();
        }
        return c;
    }();
    return corpus;
}

// Every target text of the corpus once per iteration, as the speller tokenises it.
void BM_CorpusTargets(benchmark::State& state) {
    const TCorpus& corpus = Corpus();
    if (corpus.Texts.empty()) {
        state.SkipWithError("set LINTOR_CORPUS to a folder written by scripts/corpus");
        return;
    }
    // Summed over all iterations because it is reported as a rate; Tokenise instead keeps the
    // count of a single pass and reports it as a plain number.
    std::int64_t tokens = 0;
    for (auto _ : state) {
        for (const std::u16string& text : corpus.Texts) {
            const TKelWordList list(text, woReplaceEscapes);
            tokens += list.Count();
            benchmark::DoNotOptimize(list.Words.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.Utf8Bytes));
    state.counters["segments"] = static_cast<double>(corpus.Texts.size());
    state.counters["utf8_bytes"] = static_cast<double>(corpus.Utf8Bytes);
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.counters["segments/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * corpus.Texts.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CorpusTargets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr std::size_t kLong = 100000;

void Tokenise(benchmark::State& state, const std::u16string& text) {
    std::int64_t tokens = 0;
    for (auto _ : state) {
        const TKelWordList list(text, woReplaceEscapes);
        tokens = list.Count();
        benchmark::DoNotOptimize(list.Words.data());
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    // A UTF-16 unit takes two bytes, so 100,000 units count as 200,000 bytes. The corpus benchmark
    // counts UTF-8 bytes, so the two throughputs do not compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

// 100,000 times one break character.
void BM_BreakRun(benchmark::State& state) {
    Tokenise(state, std::u16string(kLong, static_cast<char16_t>(state.range(0))));
}
BENCHMARK(BM_BreakRun)
    ->ArgName("char")
    ->Arg('-')
    ->Arg('.')
    ->Arg('(')
    ->Arg(')')
    ->Arg('/')
    ->Arg('*')
    ->Arg('<')
    ->Arg('=')
    ->Arg('\'')
    ->Arg('"')
    ->Arg('@')
    ->Arg('&')
    ->Arg('%')
    ->Arg(0x2212)
    ->Arg(0x20AC)
    ->Unit(benchmark::kMillisecond);

// 50,000 openers, then the matching closers.
void BM_NestedBrackets(benchmark::State& state) {
    const std::u16string openers = u"([{<\"'\u00AB";
    const std::u16string closers = u")]}>\"'\u00BB";
    // Number of bracket pairs in rotation, from 1 to the 7 that both strings hold; the same index
    // in each string must give a matching pair.
    const std::size_t kinds = static_cast<std::size_t>(state.range(0));
    std::u16string text;
    for (std::size_t i = 0; i < kLong / 2; ++i) {
        text += openers[i % kinds];
    }
    // Testing before the decrement lets the unsigned index run from 49,999 down to 0 without
    // wrapping. The closers thus mirror the openers: with 7 kinds, 49,999 % 7 is 5, so the last
    // opener and the first closer are both the single quote.
    for (std::size_t i = kLong / 2; i-- > 0;) {
        text += closers[i % kinds];
    }
    Tokenise(state, text);
}
BENCHMARK(BM_NestedBrackets)->ArgName("kinds")->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// 100,000 random ASCII punctuation characters, and the same with letters and digits mixed in.
void BM_RandomPunctuation(benchmark::State& state) {
    const std::u16string punctuation = u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    const std::u16string mixed = punctuation + u"aeiouxXE0123456789";
    const std::u16string& alphabet = state.range(0) ? mixed : punctuation;
    // The fixed seed and the plain remainder give the same text in every run, since the standard
    // defines the output of mt19937.
    std::mt19937 random(42);
    std::u16string text(kLong, u' ');
    for (char16_t& c : text) {
        c = alphabet[random() % alphabet.size()];
    }
    Tokenise(state, text);
}
BENCHMARK(BM_RandomPunctuation)->ArgName("letters")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Long runs that keep the recognisers reading: addresses, numbers, sections, escapes.
void BM_LongSpecial(benchmark::State& state) {
    // The argument picks a unit by index, so the DenseRange below must match the size of this
    // array.
    const std::u16string units[] = {u"a-", u"1.", u"1,234", u"(a@", u"\\n", u"a.b/"};
    const std::u16string& unit = units[state.range(0)];
    std::u16string text;
    // Whole units are appended, so the text can run slightly over: three-character units end at
    // 100,002.
    while (text.size() < kLong) {
        text += unit;
    }
    Tokenise(state, text);
}
BENCHMARK(BM_LongSpecial)->ArgName("unit")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
