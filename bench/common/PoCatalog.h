#pragma once

#include <string>
#include <string_view>
#include <vector>

// A small reader of gettext PO files as msgunfmt writes them: msgctxt, msgid, msgid_plural,
// msgstr and msgstr[N], strings continued over several lines, C escapes. Texts stay UTF-8.
namespace LintorBench {

struct TPoEntry {
    std::string Context;
    std::string Id;
    std::string IdPlural;
    std::vector<std::string> Translations; // msgstr, or msgstr[0], msgstr[1], ...
    bool Fuzzy = false;
};

// The entries of one file, the header entry (empty msgid) left out.
std::vector<TPoEntry> ReadPoText(std::string_view text);
std::vector<TPoEntry> ReadPoFile(const std::string& path);

// The .po files of a folder, sorted by name.
std::vector<std::string> PoFiles(const std::string& folder);

// One source and target pair per translated form: msgid with msgstr, and for plurals
// msgid with msgstr[0] and msgid_plural with every later form. Untranslated forms are left out.
struct TPoSegment {
    std::string Source;
    std::string Target;
};
std::vector<TPoSegment> ReadPoSegments(const std::string& folder);

// Decodes the inside of a C string literal ("\n", "\t", "\"", "\\", octal, "\x" hex).
std::string UnescapeC(std::string_view text);

// The corpus folder: the argument if given, else $LINTOR_CORPUS, else "".
std::string CorpusFolder(int argc, char** argv);

} // namespace LintorBench
