// Soak run of the module through the public header (not a test): one run of many segments,
// then many consecutive runs in the same load, with the time, the peak memory and the memory
// in use after each stretch of runs, to show whether memory grows from run to run.
//
//   checkrun_soak [SEGMENTS=1000000] [RUNS=2000] [SEGMENTS_PER_RUN=50]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "PluginEntryPoints.h"
#include "lintor/qa_plugin.h"
#include "plugin/ULTSpellerFiles.h"

namespace {

struct TModule : Lintor::Host::TPluginEntryPoints {
    void* Handle = nullptr;

    // Empty when the module loads with every entry point; otherwise why not.
    std::string Open(const std::string& path) {
        Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle)
            return dlerror();
        if (const char* missing = Lintor::Host::ResolveEntryPoints(
                *this, [this](const char* name) { return dlsym(Handle, name); }))
            return std::string("no entry point ") + missing;
        return {};
    }
};

// German sentences, a tenth of them with a misspelling of their own among 5,000 distinct ones.
std::u16string Target(long i) {
    static const char16_t* const sentences[] = {
        u"Die Datei wurde gespeichert.",
        u"Klicken Sie auf <x id=\"1\"/>, um das Dokument zu öffnen.",
        u"Alle Einstellungen wurden auf die Standardwerte zurückgesetzt.",
        u"Die Verbindung mit dem Server %s ist fehlgeschlagen.",
        u"Möchten Sie die Änderungen an {0} speichern?",
    };
    std::u16string text = sentences[i % 5];
    if (i % 10 == 0) {
        text += u" Fehlerwort";
        for (long n = (i / 10) % 5000; n > 0; n /= 26)
            text += static_cast<char16_t>(u'a' + n % 26);
        text += u"q";
    }
    return text;
}

double MegaBytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Bytes the heap holds for the program now.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Resident memory now, from /proc.
std::size_t Resident() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t PeakResident() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

long Run(const TModule& module, long first, long count) {
    module.ProcessBegin(1, 0);
    for (long i = first; i < first + count; ++i) {
        const std::u16string target = Target(i);
        module.ProcessSegment(1, nullptr, nullptr, u"source", target.c_str(),
                              static_cast<int32_t>(i));
    }
    long results = 0;
    for (TQAResultInfo* r = module.GetFirstResult(1); r; r = module.GetNextResult(1))
        ++results;
    module.ProcessEnd(1);
    return results;
}

} // namespace

int main(int argc, char** argv) {
    const long segments = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long runs = argc > 2 ? std::atol(argv[2]) : 2000;
    const long perRun = argc > 3 ? std::atol(argv[3]) : 50;

    std::string folder = (std::filesystem::temp_directory_path() / "lintor-soak-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 2;
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("LINTOR_REVIEW", "confirm", 1);
    // False-alarms mode: every unknown word is reported.
    Lintor::WriteSettingsFile(Lintor::GetConfigFileName(), 0, 7);

    TModule module;
    if (const std::string error = module.Open(LINTOR_BIN_DIR "/" LINTOR_QA_MODULE_NAME ".so");
        !error.empty()) {
        std::fprintf(stderr, "checkrun_soak: %s\n", error.c_str());
        return 2;
    }
    using TClock = std::chrono::steady_clock;
    auto seconds = [](TClock::time_point since) {
        return std::chrono::duration<double>(TClock::now() - since).count();
    };

    std::printf("loaded: heap %.1f MiB, resident %.1f MiB\n", MegaBytes(HeapInUse()),
                MegaBytes(Resident()));
    TClock::time_point start = TClock::now();
    long results = Run(module, 0, segments);
    std::printf("one run of %ld segments: %.1f s, %ld results, peak resident %.1f MiB; "
                "after it: heap %.1f MiB, resident %.1f MiB\n",
                segments, seconds(start), results, MegaBytes(PeakResident()),
                MegaBytes(HeapInUse()), MegaBytes(Resident()));

    // The first runs warm the caches; growth is measured from there.
    start = TClock::now();
    std::size_t heapAtStart = 0;
    for (long run = 1; run <= runs; ++run) {
        Run(module, run * perRun, perRun);
        if (run == 10)
            heapAtStart = HeapInUse();
        if (run == 10 || run % (runs / 4 > 0 ? runs / 4 : 1) == 0)
            std::printf("run %5ld: heap %.2f MiB, resident %.1f MiB\n", run, MegaBytes(HeapInUse()),
                        MegaBytes(Resident()));
    }
    const double elapsed = seconds(start);
    const long long growth =
        static_cast<long long>(HeapInUse()) - static_cast<long long>(heapAtStart);
    std::printf("%ld runs of %ld segments: %.1f s (%.2f ms a run); heap from run 10 to the last: "
                "%+lld bytes (%+.1f bytes a run); peak resident %.1f MiB\n",
                runs, perRun, elapsed, 1000.0 * elapsed / static_cast<double>(runs), growth,
                static_cast<double>(growth) / static_cast<double>(runs - 10),
                MegaBytes(PeakResident()));

    dlclose(module.Handle);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
