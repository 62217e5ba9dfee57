// Cost of lintor's report writer: many short segments, one long segment whose every word is
// reported, and one whose every word is a reported word of its own, in each format written to a
// stream (text, JSON, CSV, HTML); the long case grows with its instances, not with instances times
// length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <string>

#include "Report.h"
#include "platform/Charset.h"

using namespace Lintor::Host;

namespace {

// Counts what is written and keeps none of it.
class TCountingBuffer : public std::streambuf {
public:
    std::size_t Count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        Count += static_cast<std::size_t>(n);
        return n;
    }
    int overflow(int c) override {
        ++Count;
        return c;
    }
};

struct TReportInput {
    TBilingualFile File;
    TSegmentTable Table;
    TCheckResult Result;
};

// Segments of about 60 units, one reported word in each, ten segments per word.
TReportInput ShortSegments(std::size_t count) {
    TReportInput input;
    input.File.Path = "short.po";
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string n(u"w");
        for (char c : std::to_string(i / 10)) {
            n += static_cast<char16_t>(u'a' + (c - '0'));
        }
        input.File.AddSegment(
            "msg " + std::to_string(i), static_cast<int>(i + 1), "Open the document now, please.",
            "Öffnen Sie das Dokument " + Lintor::Platform::Utf16ToUtf8(n) + " jetzt, bitte.");
    }
    input.Table.Add(input.File);
    for (std::size_t i = 0; i < count; i += 10) {
        std::u16string key =
            Lintor::Platform::Utf8ToUtf16(input.File.Target(input.File.Segments[i]).substr(25));
        key = key.substr(0, key.find(u' '));
        TReportedWord word;
        word.Word = key;
        for (std::size_t k = i; k < std::min(count, i + 10); ++k) {
            word.Instances.push_back(k);
        }
        input.Result.InstanceCount += word.Instances.size();
        input.Result.Words.push_back(std::move(word));
    }
    return input;
}

// One target of the given number of words, each of them the same reported word.
TReportInput LongSegment(std::size_t words) {
    TReportInput input;
    input.File.Path = "long.tsv";
    std::string target;
    for (std::size_t i = 0; i < words; ++i) {
        target += "Dokumnet ";
    }
    input.File.AddSegment("row", 1, "The document", target);
    input.Table.Add(input.File);
    TReportedWord word;
    word.Word = u"dokumnet";
    word.Instances.assign(words, 0);
    input.Result.Words.push_back(std::move(word));
    input.Result.InstanceCount = words;
    return input;
}

// One target of the given number of words, each a reported word of its own, as an untranslated
// text has them: the row is a part of many words' reports.
TReportInput LongSegmentOfManyWords(std::size_t words) {
    TReportInput input;
    input.File.Path = "long.tsv";
    std::string target;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < words; ++i) {
        std::string key = "x";
        for (std::size_t n = i; n > 0 || key.size() == 1; n /= 26) {
            key += static_cast<char>('a' + n % 26);
        }
        target += key + " ";
        keys.push_back(key);
    }
    input.File.AddSegment("row", 1, "The text", target);
    input.Table.Add(input.File);
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) {
        input.Result.Words.push_back({Lintor::Platform::Utf8ToUtf16(key), {0}, {}});
    }
    input.Result.InstanceCount = words;
    return input;
}

void Run(benchmark::State& state, const TReportInput& input, TReportFormat format) {
    TCountingBuffer buffer;
    std::ostream out(&buffer);
    for (auto _ : state) {
        WriteReport(out, input.Result, input.Table, {1, input.Table.size(), 0}, {format, false});
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(buffer.Count));
    state.counters["instances/s"] =
        benchmark::Counter(static_cast<double>(input.Result.InstanceCount * state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_ReportShortSegments(benchmark::State& state) {
    static const TReportInput input = ShortSegments(50000);
    Run(state, input, static_cast<TReportFormat>(state.range(0)));
}
BENCHMARK(BM_ReportShortSegments)
    ->DenseRange(0, 3)
    ->ArgName("format")
    ->Unit(benchmark::kMillisecond);

void BM_ReportLongSegment(benchmark::State& state) {
    TReportInput input = LongSegment(static_cast<std::size_t>(state.range(1)));
    Run(state, input, static_cast<TReportFormat>(state.range(0)));
}
BENCHMARK(BM_ReportLongSegment)
    ->ArgsProduct({{0, 1, 2, 3}, {1000, 8000, 64000}})
    ->ArgNames({"format", "words"})
    ->Unit(benchmark::kMillisecond);

void BM_ReportLongSegmentOfManyWords(benchmark::State& state) {
    TReportInput input = LongSegmentOfManyWords(static_cast<std::size_t>(state.range(1)));
    Run(state, input, static_cast<TReportFormat>(state.range(0)));
}
BENCHMARK(BM_ReportLongSegmentOfManyWords)
    ->ArgsProduct({{0, 1}, {1000, 8000, 64000}})
    ->ArgNames({"format", "words"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
