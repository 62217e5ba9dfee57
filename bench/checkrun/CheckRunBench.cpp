// Drives every segment of a corpus through the public header as a host would, with the review
// confirmed as the check leaves it, and reports the time per 1,000 segments and the unknown
// words found under the default options.
//
//   checkrun_bench [CORPUS_DIR]   (default: $LINTOR_CORPUS)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "CorpusSegments.h"
#include "PluginEntryPoints.h"
#include "core/UExclusionOptions.h"
#include "core/UWorkingModes.h"
#include "lintor/qa_plugin.h"
#include "platform/Charset.h"
#include "plugin/ULTSpellerFiles.h"

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

// The floating-point period keeps fractions of a millisecond, so 1,500 microseconds give 1.5.
double Milliseconds(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    // getenv gives null for an unset variable, and a std::string must not be built from null, so
    // the chain below tests the pointer first. The argument wins over the variable; with neither,
    // the empty string leads to the usage text and exit code 2.
    const char* corpusEnv = std::getenv("LINTOR_CORPUS");
    std::string corpus = argc > 1 ? argv[1] : corpusEnv ? corpusEnv : "";
    if (corpus.empty()) {
        std::fprintf(stderr, "usage: checkrun_bench CORPUS_DIR (or set LINTOR_CORPUS; "
                             "scripts/corpus OUTDIR writes one)\n");
        return 2;
    }
    auto loadStart = TClock::now();
    std::vector<TCorpusSegment> segments = LoadCorpusSegments(corpus);
    auto loadTime = TClock::now() - loadStart;
    if (segments.empty()) {
        std::fprintf(stderr, "checkrun_bench: no segments in %s\n", corpus.c_str());
        return 1;
    }

    // A settings folder of its own, in false-alarms mode so that every unknown word is
    // reported, with the default options.
    std::string tmpPattern = (fs::temp_directory_path() / "lintor-bench-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it gets the string's own writable buffer, and
    // tmpPattern is the folder's real name from here on.
    if (!mkdtemp(tmpPattern.data())) {
        std::perror("checkrun_bench: mkdtemp");
        return 1;
    }
    // Both variables are set before the settings path is asked for and before the module is
    // loaded, so that whatever reads the environment after this finds the new folder.
    setenv("TMPDIR", tmpPattern.c_str(), 1);
    setenv("LINTOR_REVIEW", "confirm", 1);
    const std::uint8_t defaultOptions = Lintor::DefaultOptions;
    Lintor::WriteSettingsFile(Lintor::GetConfigFileName(), Lintor::FalseAlarmsMode, defaultOptions);

    const char* modulePath = LINTOR_BIN_DIR "/" LINTOR_QA_MODULE_NAME ".so";
    // RTLD_NOW binds the module's symbols at load, so an unresolved function fails here and lazy
    // binding adds nothing to the times below.
    void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "checkrun_bench: %s\n", dlerror());
        return 1;
    }
    Lintor::Host::TPluginEntryPoints entryPoints;
    // A null return means that the lookup found every entry point; otherwise it is the name to
    // report.
    if (const char* missing = Lintor::Host::ResolveEntryPoints(
            entryPoints, [module](const char* name) { return dlsym(module, name); })) {
        std::fprintf(stderr, "checkrun_bench: the module lacks %s\n", missing);
        return 1;
    }
    auto begin = entryPoints.ProcessBegin;
    auto segment = entryPoints.ProcessSegment;
    auto first = entryPoints.GetFirstResult;
    auto next = entryPoints.GetNextResult;
    auto end = entryPoints.ProcessEnd;

    auto t0 = TClock::now();
    begin(1, 0);
    // The index serves as the segment id. The vector stays unchanged until after end(1), so the
    // text pointers passed here hold for the whole run.
    for (std::size_t i = 0; i < segments.size(); ++i)
        segment(1, nullptr, nullptr, segments[i].Source.c_str(), segments[i].Target.c_str(),
                static_cast<std::int32_t>(i));
    auto t1 = TClock::now();
    std::map<std::u16string, std::size_t> instances;
    std::size_t results = 0;
    // The first result is timed apart from the later ones, because the check and the review take
    // place within this call.
    TQAResultInfo* result = first(1);
    auto t2 = TClock::now();
    for (; result; result = next(1)) {
        // The key is a string of its own, so the count doesn't depend on the record after next(1).
        // This copying and the map lookup are part of the results time.
        ++instances[result->WordText];
        ++results;
    }
    auto t3 = TClock::now();
    end(1);
    auto t4 = TClock::now();

    // With 50,000 segments the factor is 0.02, so 400 ms print as 8 ms per 1,000. The empty corpus
    // has already returned, so the divisor isn't zero.
    const double perThousand = 1000.0 / static_cast<double>(segments.size());
    std::printf("corpus            %s (%zu segments, read in %.0f ms)\n", corpus.c_str(),
                segments.size(), Milliseconds(loadTime));
    std::printf("collect           %10.1f ms  %8.3f ms / 1,000 segments\n", Milliseconds(t1 - t0),
                Milliseconds(t1 - t0) * perThousand);
    std::printf("check + review    %10.1f ms  %8.3f ms / 1,000 segments\n", Milliseconds(t2 - t1),
                Milliseconds(t2 - t1) * perThousand);
    std::printf("results           %10.1f ms\n", Milliseconds(t3 - t2));
    std::printf("end               %10.1f ms\n", Milliseconds(t4 - t3));
    std::printf("whole run         %10.1f ms  %8.3f ms / 1,000 segments\n", Milliseconds(t4 - t0),
                Milliseconds(t4 - t0) * perThousand);
    std::printf("unknown words     %zu distinct, %zu instances (options %d)\n", instances.size(),
                results, defaultOptions);

    // The count stands first in the pair so that plain pair comparison orders by it.
    std::vector<std::pair<std::size_t, std::u16string>> frequent;
    for (const auto& [word, count] : instances)
        frequent.emplace_back(count, word);
    // Sorting through reverse iterators puts the largest pair first; words with equal counts come
    // in descending order of the word.
    std::sort(frequent.rbegin(), frequent.rend());
    std::printf("most frequent    ");
    for (std::size_t i = 0; i < std::min<std::size_t>(frequent.size(), 15); ++i)
        std::printf(" %s(%zu)", Lintor::Platform::Utf16ToUtf8(frequent[i].second).c_str(),
                    frequent[i].first);
    std::printf("\n");

    // Unloading waits until the last call through the entry points, which point into the module.
    dlclose(module);
    std::error_code error;
    // The overload with an error code doesn't throw, so a failed clean-up leaves the exit code at
    // 0.
    fs::remove_all(tmpPattern, error);
    return 0;
}
