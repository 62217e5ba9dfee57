// checkrun_corpus_segments DIR COUNT OUT: the first COUNT segments of a corpus folder as a
// segment file of the C test host (id TAB source TAB target, one a line, escaped), so that
// the same segments can be checked by the module of each build.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "common/PoCatalog.h"

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: checkrun_corpus_segments DIR COUNT OUT\n";
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    std::ofstream out(argv[3], std::ios::binary);
    if (!out) {
        std::cerr << "checkrun_corpus_segments: " << argv[3] << ": cannot write\n";
        return 2;
    }
    long written = 0;
    for (const LintorBench::TPoSegment& segment : LintorBench::ReadPoSegments(argv[1])) {
        if (written == count)
            break;
        out << ++written << '\t' << Escaped(segment.Source) << '\t' << Escaped(segment.Target)
            << '\n';
    }
    out.close();
    if (!out) {
        std::cerr << "checkrun_corpus_segments: " << argv[3] << ": cannot write\n";
        return 2;
    }
    std::cout << argv[3] << ": " << written << " segments\n";
    return written == count ? 0 : 1;
}
