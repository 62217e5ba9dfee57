// The export of 100,000 unknown words: the clipboard text, the RTF document and the .xlsx
// workbook, each built from the review state as the export actions build them. Prints one line
// per step with the slowest and the median of its runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "EveryWordSpeller.h"
#include "review/USpellerConfirmExport.h"
#include "review/USpellerConfirmState.h"

using namespace Lintor;

namespace {

// Distinct made-up words with umlauts now and then, five to a segment.
TSegmentList MakeSegments(int wordCount) {
    // The fixed seed makes each run build the same words. The unsigned product wraps at 32 bits,
    // and the shift drops the low bits, which repeat soonest in this kind of generator.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzäöüß";
    TSegmentList segments;
    std::u16string target;
    for (int i = 0; i < wordCount; ++i) {
        std::u16string word;
        int length = 5 + static_cast<int>(next() % 8);
        for (int c = 0; c < length; ++c)
            word += letters[next() % letters.size()];
        // The four letters after the x are the base-26 digits of i, lowest first, so 27 ends in
        // "xbbaa". They keep words apart up to 456,976 of them, whatever the random part gives.
        word += u'x' + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                std::u16string(1, static_cast<char16_t>(u'a' + i / 26 % 26)) +
                std::u16string(1, static_cast<char16_t>(u'a' + i / 676 % 26)) +
                std::u16string(1, static_cast<char16_t>(u'a' + i / 17576 % 26));
        target += (target.empty() ? u"" : u" ") + word;
        // The second condition closes the last, shorter segment: 7 words give one segment of five
        // and one of two.
        if (i % 5 == 4 || i + 1 == wordCount) {
            segments.Add(static_cast<std::int32_t>(segments.size()), u"", target);
            target.clear();
        }
    }
    return segments;
}

template <typename F> void Measure(const char* step, int runs, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-28s slowest %8.1f ms   median %8.1f ms   (%d runs)\n", step, times.back(),
                times[times.size() / 2], runs);
}

} // namespace

int main(int argc, char** argv) {
    const int words = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    TSegmentList segments = MakeSegments(words);
    TUnknownWordList misspelled, falseAlarms;
    TSpellerConfirmState state;
    // A constant clock, so time as the state reads it stands still during the measurements.
    state.Clock = [] { return 0u; };
    state.Init(0x0700, segments, misspelled, falseAlarms, std::make_shared<TEveryWordSpeller>());
    // The check has to come after Init, which supplies the segments and the speller, and before
    // the exports, which read the state it leaves.
    if (!state.DoSpellCheck(false))
        return 1;
    std::printf("%d unknown words\n", state.UnknownWords.Count());

    // These outlive the measured calls because later steps use them: the RTF document is built
    // from lines and the workbook from counted. The two text steps must therefore run first.
    std::u16string lines, counted;
    Measure("clipboard text", runs,
            [&] { lines = ExportText(state, false, TExportTarget::etClipboard); });
    Measure("spreadsheet text", runs,
            [&] { counted = ExportText(state, false, TExportTarget::etSpreadsheet); });
    std::string rtf;
    Measure("RTF document", runs, [&] { rtf = WordListRtf(lines); });
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/lintor-export-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string workbook = std::string(folder) + "/words.xlsx";
    Measure("xlsx workbook (written)", runs, [&] { WriteWordListWorkbook(workbook, counted); });
    std::printf("sizes: text %zu units, RTF %zu bytes, workbook %ju bytes\n", lines.size(),
                rtf.size(), static_cast<std::uintmax_t>(std::filesystem::file_size(workbook)));
    // Only after the line above has read the size of the workbook can its folder go.
    std::filesystem::remove_all(folder);
    return 0;
}
