// Fuzz target for lintor's command line: any arguments, standard input and plug-in answers end
// with exit status 0, 1 or 2 (2 always with a message), never a crash.
//
// Input: arguments separated by NUL, then an empty argument; then the stand-in plug-in's results
// ("word:id word:id ...") up to the next NUL; the rest is standard input. '/' is dropped from
// the arguments, so that every path stays inside the run's own folder, which holds a few small
// translation files and is emptied of everything else after each run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "LintorCommand.h"

namespace fs = std::filesystem;

namespace {

struct TFixture {
    const char* Name;
    const char* Content;
};

const TFixture Fixtures[] = {
    {"a.xlf", "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\"><file target-language=\"de\">"
              "<body>\n<trans-unit id=\"u1\"><source>The house</source>\n<target>Das "
              "<g id=\"1\">Haus</g> und haus</target></trans-unit>\n<trans-unit id=\"u2\">"
              "<source>x</source></trans-unit></body></file></xliff>\n"},
    {"b.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
             "msgctxt \"menu\"\nmsgid \"House\"\nmsgstr \"Haus\\tAuto\"\n\nmsgid \"%d file\"\n"
             "msgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n"},
    {"c.tsv", "id\tsource\ttarget\nr1\tThe car\tDas Auto haus\nr2\t\"a\tb\"\t\"Haus\nhaus\"\n"},
    {"d.tmx", "<tmx version=\"1.4\"><header srclang=\"en\"/><body><tu tuid=\"t1\">"
              "<tuv xml:lang=\"en\"><seg>house</seg></tuv><tuv xml:lang=\"de\"><seg>Haus "
              "<ph>x</ph></seg></tuv></tu></body></tmx>\n"},
    {"e.xlf", "<xliff version=\"2.0\" trgLang=\"de\"><file id=\"f\"><unit id=\"u\"><segment>"
              "<source>a</source><target>Haus</target></segment><segment><source>b</source>"
              "<target>Auto</target></segment></unit></file></xliff>\n"},
    {"f.txt", "no format here\n"},
};

fs::path Folder;
std::string Module;

void Setup() {
    char pattern[] = "/tmp/lintor-host-command-line-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::abort();
    }
    Folder = pattern;
    fs::create_directories(Folder / "tmp");
    for (const auto& fixture : Fixtures) {
        std::ofstream(Folder / fixture.Name, std::ios::binary) << fixture.Content;
    }
    if (chdir(Folder.c_str()) != 0) {
        std::abort();
    }
    setenv("TMPDIR", (Folder / "tmp").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    Module = LINTOR_FUZZ_MODULE;
    // Kept loaded, so that each run's load and unload is only a count.
    if (!dlopen(Module.c_str(), RTLD_NOW)) {
        std::abort();
    }
}

// Everything but the fixtures goes, and the settings folder too: each run starts alike.
void Tidy() {
    std::set<std::string> keep = {"tmp"};
    for (const auto& fixture : Fixtures) {
        keep.insert(fixture.Name);
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Folder, error)) {
        if (!keep.count(entry.path().filename().string())) {
            fs::remove_all(entry.path(), error);
        }
    }
    fs::remove_all(Folder / "tmp" / "Lintor", error);
    for (const auto& fixture : Fixtures) {
        if (fs::file_size(Folder / fixture.Name, error) != std::strlen(fixture.Content)) {
            std::ofstream(Folder / fixture.Name, std::ios::binary | std::ios::trunc)
                << fixture.Content;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (Folder.empty()) {
        Setup();
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto end = std::min(bytes.find('\0', at), bytes.size());
        std::string argument(bytes.substr(at, end - at));
        at = end + 1;
        if (argument.empty()) {
            break;
        }
        std::erase(argument, '/');
        arguments.push_back(std::move(argument));
        if (arguments.size() > 64) {
            return 0;
        }
    }
    std::string results;
    if (at < bytes.size()) {
        auto end = std::min(bytes.find('\0', at), bytes.size());
        results = bytes.substr(at, end - at);
        at = end + 1;
    }
    std::istringstream in(std::string(at < bytes.size() ? bytes.substr(at) : ""));

    setenv("LINTOR_FAKE_RESULTS", results.c_str(), 1);
    setenv("LINTOR_FAKE_CONFIRM", "1", 1);
    unsetenv("LINTOR_REVIEW");
    std::ostringstream out, err;
    Lintor::Host::TConsole console{in, out, err, false, Module, false};
    int status = Lintor::Host::RunLintor(arguments, console);
    if (status < 0 || status > 2 || (status == 2 && err.str().empty())) {
        __builtin_trap();
    }
    Tidy();
    return 0;
}
