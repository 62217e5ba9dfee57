// lintor-tokens: shows how the speller's tokeniser splits a text.
//   lintor-tokens TEXT     one line per token: start, length, kind, flags (hex), text
//   lintor-tokens --jsonl  reads one JSON string per line of standard input and writes one
//                          JSON array of its tokens per line
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "lang/USegment.h"
#include "platform/Charset.h"

using namespace Kelvo::Lang;
using Lintor::Platform::Utf16ToUtf8;
using Lintor::Platform::Utf8ToUtf16;

namespace {

// Returns 0 to 15 for a hex digit of either case and -1 for any other character, which the caller
// takes as a malformed escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One JSON string literal (the whole line, surrounding blanks allowed). \u escapes give
// UTF-16 code units as they stand, so lone surrogates survive.
std::optional<std::u16string> ParseJsonString(const std::string& line) {
    // A carriage return counts as blank, so lines ending in CR LF are accepted too.
    std::size_t i = line.find_first_not_of(" \t\r");
    if (i == std::string::npos || line[i] != '"') {
        return std::nullopt;
    }
    ++i;
    std::u16string out;
    // Raw UTF-8 bytes wait here and are converted as a run, because converting byte by byte would
    // split multi-byte characters. The run is flushed before each escape and at the closing quote,
    // which keeps the output in input order.
    std::string pending;
    auto flush = [&] {
        out += Utf8ToUtf16(pending);
        pending.clear();
    };
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
            flush();
            // Only blanks may follow the closing quote; "a" followed by x is rejected as a whole.
            if (line.find_first_not_of(" \t\r", i) != std::string::npos) {
                return std::nullopt;
            }
            return out;
        }
        if (c != '\\') {
            pending += c;
            continue;
        }
        if (i >= line.size()) {
            return std::nullopt;
        }
        flush();
        const char e = line[i++];
        switch (e) {
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        case '/':
            out += u'/';
            break;
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u': {
            // Here i is at the first of the four digits, so all of them must lie within the line
            // before any is read.
            if (i + 4 > line.size()) {
                return std::nullopt;
            }
            int value = 0;
            for (int k = 0; k < 4; ++k) {
                const int h = HexValue(line[i + k]);
                if (h < 0) {
                    return std::nullopt;
                }
                // The digits 00e9 give 0, 0, 14, then 14 * 16 + 9 = 233, which is U+00E9.
                value = value * 16 + h;
            }
            i += 4;
            // Appended directly as a code unit, bypassing the UTF-8 conversion; two escapes in a
            // row can thus form a surrogate pair.
            out += static_cast<char16_t>(value);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    // The line ended before a closing quote.
    return std::nullopt;
}

std::string JsonString(std::u16string_view text) {
    std::string out = "\"";
    std::u16string plain;
    auto flush = [&] {
        out += Utf16ToUtf8(plain);
        plain.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        // A complete pair goes into the run as two units, so the conversion sees both halves
        // together. The extra ++i keeps the low half from being taken for a lone one on the next
        // round.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            plain += c;
            plain += text[++i];
            continue;
        }
        if (c == u'"' || c == u'\\' || c < 0x20 || high || low || c == 0x7F) {
            flush();
            char buffer[8];
            switch (c) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            }
            continue;
        }
        plain += c;
    }
    flush();
    return out + "\"";
}

// Prints the form meant for reading, with flags in hex. The text is quoted and escaped, so a token
// holding a line feed stays on one line and an embedded zero cannot cut the %s short.
void PrintTokens(const TKelWordList& list) {
    for (const TKelWord& w : list) {
        std::printf("%d %d %s 0x%04x %s", w.Start, w.Length, KindName(w.Kind), w.Flags,
                    JsonString(w.Text()).c_str());
        if (w.SentenceBreaks) {
            std::printf(" breaks=%u", w.SentenceBreaks);
        }
        std::printf("\n");
    }
}

// Builds one array on a single line; an empty list gives []. Flags are decimal here, as JSON has
// no hex numbers, and breaks appears only when it is not zero.
std::string TokensJson(const TKelWordList& list) {
    std::string out = "[";
    bool first = true;
    for (const TKelWord& w : list) {
        if (!first) {
            out += ",";
        }
        first = false;
        out += "{\"start\":" + std::to_string(w.Start) + ",\"length\":" + std::to_string(w.Length) +
               ",\"kind\":\"" + KindName(w.Kind) + "\",\"flags\":" + std::to_string(w.Flags) +
               ",\"text\":" + JsonString(w.Text());
        if (w.SentenceBreaks) {
            out += ",\"breaks\":" + std::to_string(w.SentenceBreaks);
        }
        out += "}";
    }
    return out + "]";
}

int Usage() {
    std::fprintf(stderr, "usage: lintor-tokens TEXT\n       lintor-tokens --jsonl < lines\n");
    return 2;
}

} // namespace

// Takes exactly one argument, so a text with spaces must be quoted in the shell. Exit status is 2
// for a wrong argument count, 1 when at least one JSON line was malformed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        return Usage();
    }
    const std::string arg = argv[1];
    if (arg == "--jsonl") {
        std::string line;
        int status = 0;
        long number = 0;
        while (std::getline(std::cin, line)) {
            ++number;
            const std::optional<std::u16string> text = ParseJsonString(line);
            if (!text) {
                std::fprintf(stderr, "lintor-tokens: line %ld is not a JSON string\n", number);
                // A bad line still produces an output line, so output line n always answers input
                // line n; reading goes on and the failure shows in the exit status.
                std::printf("null\n");
                status = 1;
                continue;
            }
            // Both modes pass the same option, so a given text is split alike whether it comes as
            // an argument or as JSON.
            const TKelWordList list(*text, woReplaceEscapes);
            std::printf("%s\n", TokensJson(list).c_str());
        }
        return status;
    }
    if (arg == "--help" || arg == "-h") {
        Usage();
        return 0;
    }
    // The argument is taken literally as UTF-8: a backslash in it is not decoded as a JSON escape
    // before the tokeniser sees it.
    const TKelWordList list(Utf8ToUtf16(arg), woReplaceEscapes);
    PrintTokens(list);
    return 0;
}
