// Throughput of the file readers on generated files of 50,000 units.
#include <benchmark/benchmark.h>

#include <string>

#include "BilingualFile.h"

using namespace Lintor::Host;

namespace {

constexpr int UnitCount = 50000;

// The text is built by the static initialiser on the first call and handed out by reference from
// then on. The benchmark calls this before Read enters its timing loop, so generating the text is
// not part of the measured time.
const std::string& XliffText() {
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">"
                          "<file source-language=\"en\" target-language=\"de\"><body>\n";
        for (int i = 0; i < UnitCount; ++i) {
            std::string id = std::to_string(i);
            // Both sides carry a paired inline tag, and the target also has a placeholder whose
            // content is escaped markup, so entities and nested elements are read in each of the
            // units.
            out += "<trans-unit id=\"u" + id + "\"><source>Open the <g id=\"1\">file</g> " + id +
                   " now.</source>\n<target>Öffnen Sie die <g id=\"1\">Datei</g> " + id +
                   " <ph id=\"2\">&lt;br/&gt;</ph>jetzt.</target></trans-unit>\n";
        }
        return out + "</body></file></xliff>\n";
    }();
    return text;
}

const std::string& PoText() {
    static const std::string text = [] {
        // The entry with the empty msgid is the PO header, which declares the charset of the
        // umlauts below.
        std::string out = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (int i = 0; i < UnitCount; ++i) {
            std::string id = std::to_string(i);
            // The translation starts with an empty string and goes on over two more lines, which
            // the reader has to join: for i = 7 they give "Öffnen Sie die Datei 7 jetzt." and an
            // escaped line break. The blank line ends the entry.
            out += "#: src/file.c:" + id + "\nmsgid \"Open the file " + id +
                   " now.\\n\"\nmsgstr \"\"\n\"Öffnen Sie die Datei \"\n\"" + id +
                   " jetzt.\\n\"\n\n";
        }
        return out;
    }();
    return text;
}

const std::string& TsvText() {
    static const std::string text = [] {
        std::string out;
        for (int i = 0; i < UnitCount; ++i) {
            std::string id = std::to_string(i);
            out += "u" + id + "\tOpen the file " + id + " now.\tÖffnen Sie die Datei " + id +
                   " jetzt.\n";
        }
        return out;
    }();
    return text;
}

void Read(benchmark::State& state, const char* path, const std::string& text) {
    for (auto _ : state) {
        auto file = ParseBilingualFile(path, text);
        // Without a visible use of the result the compiler could drop work from the loop.
        benchmark::DoNotOptimize(file.Segments.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Both totals cover all iterations, as the library divides them by the whole measured time.
    state.SetItemsProcessed(state.iterations() * UnitCount);
}

void BM_ReadXliff(benchmark::State& state) {
    Read(state, "bench.xlf", XliffText());
}
void BM_ReadPo(benchmark::State& state) {
    Read(state, "bench.po", PoText());
}
void BM_ReadTsv(benchmark::State& state) {
    Read(state, "bench.tsv", TsvText());
}

BENCHMARK(BM_ReadXliff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
