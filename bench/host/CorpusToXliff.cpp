// host_corpus_xliff OUT.xlf FILE.po...: one XLIFF 1.2 file with a <file> per catalog, so that
// a large real translation file can be checked in one run.
#include <pugixml.hpp>

#include <filesystem>
#include <iostream>

#include "BilingualFile.h"

using namespace Lintor::Host;

namespace {

// XML 1.0 cannot hold most control characters; a catalog's bell or vertical tab becomes a blank.
std::string XmlText(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        // Where char is signed, the bytes of a UTF-8 letter such as ä (C3 A4) are negative and
        // would pass the test for < 0x20; the cast keeps them from being blanked.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            c = ' ';
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: host_corpus_xliff OUT.xlf FILE.po...\n";
        return 2;
    }
    // The document is built in memory and saved once at the end, so a catalog that can't be read
    // returns before the output file is touched.
    pugi::xml_document document;
    auto root = document.append_child("xliff");
    root.append_attribute("version") = "1.2";
    root.append_attribute("xmlns") = "urn:oasis:names:tc:xliff:document:1.2";
    // Counts on across catalogs, which keeps the unit ids unique in the whole document: if the
    // first catalog has 3 segments, the second starts at id 4.
    std::size_t segments = 0;
    for (int i = 2; i < argc; ++i) {
        TBilingualFile catalog;
        try {
            catalog = ReadBilingualFile(argv[i]);
        } catch (const TReadError& error) {
            std::cerr << "host_corpus_xliff: " << error.what() << "\n";
            return 2;
        }
        auto file = root.append_child("file");
        // pugixml copies the value, so the temporary string may go at the end of the statement.
        file.append_attribute("original") =
            std::filesystem::path(argv[i]).filename().string().c_str();
        file.append_attribute("source-language") = "en";
        file.append_attribute("target-language") = "de";
        file.append_attribute("datatype") = "po";
        auto body = file.append_child("body");
        for (const auto& segment : catalog.Segments) {
            auto unit = body.append_child("trans-unit");
            unit.append_attribute("id") = (std::to_string(++segments)).c_str();
            // The text goes in as character data, so pugixml escapes signs such as < and & when
            // saving, and placeholders that look like tags stay text.
            unit.append_child("source")
                .append_child(pugi::node_pcdata)
                .set_value(XmlText(catalog.Source(segment)).c_str());
            unit.append_child("target")
                .append_child(pugi::node_pcdata)
                .set_value(XmlText(catalog.Target(segment)).c_str());
        }
    }
    // save_file reports failure by returning false, not by an exception, so the result has to be
    // tested.
    if (!document.save_file(argv[1], "  ")) {
        std::cerr << "host_corpus_xliff: " << argv[1] << ": cannot write\n";
        return 2;
    }
    std::cout << argv[1] << ": " << segments << " segments from " << argc - 2 << " catalogs\n";
    return 0;
}
