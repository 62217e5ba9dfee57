/*
 * Turns token lists into readable text and checks them in two ways: against the text they were
 * made from, and against another list. Both checks return an empty string on success and otherwise
 * describe the first fault found, so a test can compare the result with "" and get the explanation
 * in its failure message.
 */
#include "TokenChecks.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Kelvo::Lang;

namespace LangTest {

namespace {

// Writes every unit outside printable ASCII as a four-digit escape, so that blanks and control
// characters can be told apart in a message. An escape takes six characters and a NUL, which fits
// the buffer.
std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

// Only the numbers and the kind name go through the fixed buffer. The token's text is appended
// afterwards, so a long token is not cut off.
std::string DescribeWord(const TKelWord& w) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "[%d+%d %s 0x%x b%u]", w.Start, w.Length, KindName(w.Kind),
                  w.Flags, w.SentenceBreaks);
    return buffer + Narrow(w.Text());
}

} // namespace

std::string Describe(const TKelWordList& list) {
    std::string out;
    for (const TKelWord& w : list) {
        out += DescribeWord(w) + " ";
    }
    return out;
}

std::string CoverageFault(const TKelWordList& list, std::u16string_view text) {
    const std::size_t nul = text.find(u'\0');
    const auto end = static_cast<std::int32_t>(nul == text.npos ? text.size() : nul);
    std::vector<TKelWord> words(list.begin(), list.end());
    if (words.size() >= 2) {
        const TKelWord& last = words.back();
        const TKelWord& before = words[words.size() - 2];
        // A last token that starts before its neighbour has been moved. For "Hi. " the order may
        // be "Hi" at 0, the blank at 3, then the full stop at 2. The move is accepted only for a
        // single character that passes nothing but blanks; sorting by start then restores text
        // order for the walk below.
        if (last.Start < before.Start) {
            if (last.Length != 1) {
                return "moved last token is not one character: " + Describe(list);
            }
            for (std::size_t i = 0; i + 1 < words.size(); ++i) {
                if (words[i].Start > last.Start && words[i].Kind != wkBlank) {
                    return "a moved last token passes a non-blank: " + Describe(list);
                }
            }
            std::stable_sort(words.begin(), words.end(), [](const TKelWord& a, const TKelWord& b) {
                return a.Start < b.Start;
            });
        }
    }
    // Each token must start exactly where the one before ended, so a gap, an overlap and an empty
    // token are all caught by this one comparison. An empty list passes only if the end is 0.
    std::int32_t pos = 0;
    for (const TKelWord& w : words) {
        if (w.Start != pos || w.Length <= 0) {
            return "gap or overlap at " + std::to_string(pos) + ": " + Describe(list);
        }
        if (w.List != &list) {
            return "token of another list";
        }
        pos = w.End();
    }
    if (pos != end) {
        return "tokens end at " + std::to_string(pos) + " instead of " + std::to_string(end) +
               ": " + Describe(list);
    }
    return {};
}

std::string Difference(const TKelWordList& a, const TKelWordList& b) {
    // The shared length is compared before the counts, because the first differing token says more
    // about where two lists part than their sizes do. The owning list is left out of the
    // comparison, as it differs between two lists by nature.
    const std::size_t n = std::min(a.Words.size(), b.Words.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TKelWord& x = a.Words[i];
        const TKelWord& y = b.Words[i];
        if (x.Start != y.Start || x.Length != y.Length || x.Kind != y.Kind || x.Flags != y.Flags ||
            x.SentenceBreaks != y.SentenceBreaks) {
            return "token " + std::to_string(i) + ": " + DescribeWord(x) + " vs " + DescribeWord(y);
        }
    }
    if (a.Words.size() != b.Words.size()) {
        return "counts " + std::to_string(a.Words.size()) + " vs " + std::to_string(b.Words.size());
    }
    return {};
}

} // namespace LangTest
