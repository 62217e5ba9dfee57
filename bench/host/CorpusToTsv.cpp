// host_corpus_tsv OUT.tsv TARGETS.txt FILE.po...: every segment of the catalogs as one TSV file
// (id, source, target) for lintor, and the same target texts one per line for the peers, which
// read plain text.
#include <fstream>
#include <iostream>
#include <string>

#include "BilingualFile.h"

using namespace Lintor::Host;

namespace {

// A field holding a tab, a line break or a quote goes in quotes, with its quotes doubled.
std::string TsvField(const std::string& text) {
    if (text.find_first_of("\t\r\n\"") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// One line per segment: line breaks and tabs read as blanks by every checker alike.
std::string PlainLine(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: host_corpus_tsv OUT.tsv TARGETS.txt FILE.po...\n";
        return 2;
    }
    std::ofstream tsv(argv[1], std::ios::binary);
    std::ofstream targets(argv[2], std::ios::binary);
    std::size_t segments = 0;
    for (int i = 3; i < argc; ++i) {
        TBilingualFile catalog;
        try {
            catalog = ReadBilingualFile(argv[i]);
        } catch (const TReadError& error) {
            std::cerr << "host_corpus_tsv: " << error.what() << "\n";
            return 2;
        }
        for (const auto& segment : catalog.Segments) {
            const std::string target(catalog.Target(segment));
            tsv << ++segments << '\t' << TsvField(std::string(catalog.Source(segment))) << '\t'
                << TsvField(target) << '\n';
            targets << PlainLine(target) << '\n';
        }
    }
    tsv.close();
    targets.close();
    if (!tsv || !targets) {
        std::cerr << "host_corpus_tsv: cannot write " << argv[1] << " or " << argv[2] << "\n";
        return 2;
    }
    std::cout << argv[1] << ": " << segments << " segments from " << argc - 3 << " catalogs\n";
    return 0;
}
