/*
 * Reads a gettext PO catalog into a bilingual file, with one segment for each translated form. The
 * parser works line by line on the raw bytes and gathers keywords and strings in one open entry,
 * which is closed by a blank line, the end of the text, or a comment, msgctxt or msgid that
 * follows a msgstr. The charset stands in the header entry's own msgstr, so decoding has to wait
 * until parsing is done. Malformed input ends the read with a TReadError that names the path and
 * the line.
 */
#include "PoFormat.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/Charset.h"

namespace Lintor::Host {

// The position must point at the character behind the backslash, inside the text; it is left
// behind the escape. An escape yields one byte, not one character: "\xC3\xA4" appends two bytes,
// which form a single letter once decoded as UTF-8.
bool AppendCEscape(std::string_view text, std::size_t& position, std::string& out) {
    const char e = text[position++];
    switch (e) {
    case 'n':
        out += '\n';
        break;
    case 't':
        out += '\t';
        break;
    case 'r':
        out += '\r';
        break;
    case 'a':
        out += '\a';
        break;
    case 'b':
        out += '\b';
        break;
    case 'f':
        out += '\f';
        break;
    case 'v':
        out += '\v';
        break;
    case 'x': {
        // At most two digits are taken: "\x41B" is the byte 0x41 followed by a plain "B".
        int value = 0, digits = 0;
        while (position < text.size() && digits < 2 &&
               std::isxdigit(static_cast<unsigned char>(text[position]))) {
            char h = text[position++];
            value = value * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                      ? h - '0'
                                      : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
            ++digits;
        }
        if (digits == 0) {
            return false;
        }
        out += static_cast<char>(value);
        break;
    }
    default:
        if (e >= '0' && e <= '7') {
            // Up to three octal digits: "\101" goes 1, 8, 65, the letter A. Three digits can
            // exceed a byte, so "\777" (511) is cut to 255.
            int value = e - '0', digits = 1;
            while (position < text.size() && digits < 3 && text[position] >= '0' &&
                   text[position] <= '7') {
                value = value * 8 + (text[position++] - '0');
                ++digits;
            }
            out += static_cast<char>(value & 0xFF);
        } else {
            // \" \\ \? \' and, leniently, any other character stand for themselves.
            out += e;
        }
    }
    return true;
}

namespace {

// The text holds the file's own bytes with escapes resolved, not yet decoded. The line is that of
// the keyword, even when continuation lines follow.
struct TPoMessage {
    std::string Text;
    int Line = 0;
};

// Once Flush has stored an entry, Id is set and Strings is not empty; the code after the parser
// dereferences Id on the strength of that.
struct TPoEntry {
    std::optional<TPoMessage> Context;
    std::optional<TPoMessage> Id;
    std::optional<TPoMessage> IdPlural;
    std::vector<TPoMessage> Strings; // msgstr, or msgstr[0], msgstr[1], ...
    bool Plural = false;
    int Line = 0;
    std::vector<std::string> Flags; // from "#," lines
};

// Good for one Parse call, which moves the entries out. The path and the text are not copied and
// must outlive the parser.
class TPoParser {
public:
    TPoParser(const std::string& path, std::string_view text) : Path(path), Text(text) {}

    std::vector<TPoEntry> Parse() {
        std::size_t position = 0;
        // With "<=", a text that ends in a line break yields one more, empty line, and an empty
        // text yields one line.
        while (position <= Text.size()) {
            auto end = Text.find('\n', position);
            if (end == std::string_view::npos) {
                end = Text.size();
            }
            ++LineNumber;
            ParseLine(Text.substr(position, end - position));
            position = end + 1;
        }
        Flush();
        return std::move(Entries);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw TReadError(Path, LineNumber, "malformed PO: " + message);
    }

    void Flush() {
        // Flags alone make no entry. Dropping them here keeps those of a comment block that ends
        // in a blank line from reaching the next message.
        if (!Entry.Id && !Entry.Context && Entry.Strings.empty()) {
            Entry = {};
            Current = nullptr;
            return;
        }
        if (!Entry.Id) {
            // Sets the line back so that the error names the start of the entry, not the later
            // line that closed it.
            LineNumber = Entry.Line;
            Fail("msgctxt or msgstr without msgid");
        }
        if (Entry.Strings.empty()) {
            LineNumber = Entry.Id->Line;
            Fail("msgid without msgstr");
        }
        Entries.push_back(std::move(Entry));
        // Needed after the move, because a moved-from optional still counts as set. Current
        // pointed into the entry and is cleared too, so a string after a blank line is an error
        // instead of being appended.
        Entry = {};
        Current = nullptr;
    }

    void ReadFlags(std::string_view flags) {
        // " fuzzy, c-format" gives "fuzzy" and "c-format"; empty items are dropped. Several "#,"
        // lines of one entry add up.
        while (!flags.empty()) {
            auto comma = flags.find(',');
            auto flag = flags.substr(0, comma);
            while (!flag.empty() && std::isspace(static_cast<unsigned char>(flag.front()))) {
                flag.remove_prefix(1);
            }
            while (!flag.empty() && std::isspace(static_cast<unsigned char>(flag.back()))) {
                flag.remove_suffix(1);
            }
            if (!flag.empty()) {
                Entry.Flags.emplace_back(flag);
            }
            flags = comma == std::string_view::npos ? std::string_view() : flags.substr(comma + 1);
        }
    }

    // Appends one quoted string (with C escapes) that starts at the position.
    void ReadQuoted(std::string_view line, std::size_t position, std::string& out) {
        // ParseLine passes the line's length as the position when a keyword has no value, which
        // ends up in this error.
        if (position >= line.size() || line[position] != '"') {
            Fail("a quoted string was expected");
        }
        ++position;
        while (true) {
            if (position >= line.size()) {
                Fail("string without closing quote");
            }
            char c = line[position++];
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // AppendCEscape reads a character without a bounds check, so a backslash at the end of
            // the line must be caught first.
            if (position >= line.size()) {
                Fail("string without closing quote");
            }
            if (!AppendCEscape(line, position, out)) {
                Fail("\\x without hex digits");
            }
            // The text would end there for the check, and the rest go unchecked.
            if (out.back() == '\0') {
                Fail("an escape for the NUL character, which a message cannot hold");
            }
        }
        while (position < line.size() && std::isspace(static_cast<unsigned char>(line[position]))) {
            ++position;
        }
        if (position < line.size()) {
            Fail("unexpected text after the closing quote");
        }
    }

    void ParseLine(std::string_view line) {
        // Lines are split at "\n", so a file with Windows line ends leaves a "\r" here.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) {
            ++start;
        }
        line = line.substr(start);
        // A blank line closes the entry even between msgid and msgstr, which Flush then reports as
        // an error.
        if (line.empty()) {
            Flush();
            return;
        }
        if (line[0] == '#') {
            // Comments, flags and obsolete "#~" entries; a comment after msgstr starts the
            // next entry.
            if (!Entry.Strings.empty()) {
                Flush();
            }
            // Any finished entry was flushed just before, so these flags go to the message that
            // follows. Between msgid and msgstr nothing is flushed, and they join the open entry.
            if (line.size() > 1 && line[1] == ',') {
                ReadFlags(line.substr(2));
            }
            return;
        }
        if (line[0] == '"') {
            if (!Current) {
                Fail("a string continuation without a keyword before it");
            }
            // Continuations are joined without a separator: "Hello " and "world" on two lines give
            // "Hello world".
            ReadQuoted(line, 0, *Current);
            return;
        }
        auto keywordEnd = line.find_first_of(" \t");
        if (keywordEnd == std::string_view::npos) {
            Fail("a keyword without its string");
        }
        std::string_view keyword = line.substr(0, keywordEnd);
        auto valueStart = line.find_first_not_of(" \t", keywordEnd);
        TPoMessage message;
        message.Line = LineNumber;
        std::string value;
        ReadQuoted(line, valueStart == std::string_view::npos ? line.size() : valueStart, value);
        message.Text = std::move(value);

        if (keyword == "msgctxt" || keyword == "msgid") {
            // A new message may follow a msgstr without a blank line between them.
            if (!Entry.Strings.empty()) {
                Flush();
            }
            if (keyword == "msgctxt") {
                if (Entry.Context || Entry.Id) {
                    Fail("msgctxt in the wrong place");
                }
                Entry.Line = LineNumber;
                Entry.Context = std::move(message);
                Current = &Entry.Context->Text;
            } else {
                if (Entry.Id) {
                    Fail("msgid without msgstr");
                }
                // With a msgctxt, the entry keeps that earlier line as its start.
                if (!Entry.Context) {
                    Entry.Line = LineNumber;
                }
                Entry.Id = std::move(message);
                Current = &Entry.Id->Text;
            }
        } else if (keyword == "msgid_plural") {
            if (!Entry.Id || Entry.IdPlural || !Entry.Strings.empty()) {
                Fail("msgid_plural in the wrong place");
            }
            Entry.IdPlural = std::move(message);
            Current = &Entry.IdPlural->Text;
        } else if (keyword == "msgstr") {
            if (!Entry.Id || Entry.IdPlural || !Entry.Strings.empty()) {
                Fail(Entry.IdPlural ? "a plural entry needs msgstr[N]"
                                    : "msgstr in the wrong place");
            }
            Entry.Strings.push_back(std::move(message));
            Current = &Entry.Strings.back().Text;
        } else if (keyword.substr(0, 7) == "msgstr[" && keyword.back() == ']') {
            // "msgstr[" has 7 characters and the "]" is one more: "msgstr[12]" has 10, which
            // leaves 2 for the digits. Fewer than four digits keep stoul from overflowing. The
            // index must equal the number of forms read so far, so they start at 0 and run without
            // gaps or repeats.
            auto digits = keyword.substr(7, keyword.size() - 8);
            bool numeric = !digits.empty() && digits.size() < 4 &&
                           std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return c >= '0' && c <= '9'; });
            if (!numeric || !Entry.IdPlural ||
                std::stoul(std::string(digits)) != Entry.Strings.size()) {
                Fail("unexpected " + std::string(keyword));
            }
            Entry.Plural = true;
            Entry.Strings.push_back(std::move(message));
            Current = &Entry.Strings.back().Text;
        } else {
            Fail("unknown keyword \"" + std::string(keyword.substr(0, 40)) + "\"");
        }
    }

    const std::string& Path;
    std::string_view Text;
    int LineNumber = 0;
    TPoEntry Entry;
    // The text that a continuation line extends, inside Entry. It is set again after each
    // push_back to Strings, since growing the vector moves the earlier texts.
    std::string* Current = nullptr;
    std::vector<TPoEntry> Entries;
};

// The header is the first entry with an empty msgid and no msgctxt. An empty msgctxt counts as a
// context, so such an entry is no header.
const std::string* HeaderText(const std::vector<TPoEntry>& entries) {
    for (const auto& entry : entries) {
        if (!entry.Context && entry.Id->Text.empty() && !entry.Strings.empty()) {
            return &entry.Strings[0].Text;
        }
    }
    return nullptr;
}

// The line of the header's msgstr, 0 when there is no header.
int HeaderLine(const std::vector<TPoEntry>& entries) {
    for (const auto& entry : entries) {
        if (!entry.Context && entry.Id->Text.empty() && !entry.Strings.empty()) {
            return entry.Strings[0].Line;
        }
    }
    return 0;
}

// The value after the key in the header ("charset=", "Language:"), up to a blank or ';'.
std::string HeaderValue(const std::vector<TPoEntry>& entries, std::string_view key) {
    const std::string* header = HeaderText(entries);
    if (!header) {
        return {};
    }
    auto at = header->find(key);
    // A key that ends in a colon must begin a header line, so "Language:" is not read out of
    // "X-Source-Language:". "charset=" may stand in the middle of its line. The first occurrence
    // decides.
    if (at == std::string::npos || (at > 0 && key.back() == ':' && (*header)[at - 1] != '\n')) {
        return {};
    }
    auto start = header->find_first_not_of(" \t", at + key.size());
    if (start == std::string::npos) {
        return {};
    }
    // An empty value stops at its own line break and gives an empty string.
    auto end = header->find_first_of(" \t\r\n;", start);
    return header->substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// True for an empty text too, which is how an untranslated message appears.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

std::string DisplayId(const TPoEntry& entry) {
    return entry.Context ? entry.Context->Text + "|" + entry.Id->Text : entry.Id->Text;
}

} // namespace

TBilingualFile ReadPoFile(const std::string& path, std::string_view text) {
    auto entries = TPoParser(path, text).Parse();

    std::string charset = HeaderValue(entries, "charset=");
    std::optional<Platform::TCharsetConverter> converter;
    std::string upper = charset;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    int headerLine = HeaderLine(entries);
    // These names need no converter. "CHARSET" is what gettext templates hold before the header is
    // filled in, and ASCII is a part of UTF-8; both are read as UTF-8, as is a file that names no
    // charset.
    if (!charset.empty() && upper != "UTF-8" && upper != "UTF8" && upper != "CHARSET" &&
        upper != "ASCII" && upper != "US-ASCII") {
        converter.emplace(charset.c_str());
        if (!converter->IsValid()) {
            throw TReadError(path, headerLine,
                             "unknown charset \"" + charset + "\" in the PO header");
        }
        // The keywords were read as ASCII: a charset that spells them otherwise (UTF-16,
        // EBCDIC) cannot be the one the file is in.
        if (converter->ToUtf16("msgid \"\"") != u"msgid \"\"") {
            throw TReadError(path, headerLine,
                             "the PO header declares charset " + charset +
                                 ", but the file is not in it: its keywords are plain ASCII");
        }
    }
    std::string charsetName = converter ? charset : "UTF-8";
    // Bytes that are no text in the charset would come out as substitutes, unnoticed. The
    // message as UTF-8: as it stands, or converted into the buffer, which serves message after
    // message.
    std::u16string decoded;
    auto decode = [&](const std::string& bytes, int line, std::string& utf8) -> std::string_view {
        if (!converter && IsWellFormedUtf8(bytes)) {
            return bytes; // nothing there to substitute
        }
        decoded = converter ? converter->ToUtf16(bytes) : Platform::Utf8ToUtf16(bytes);
        // A substitute in the result means bad input unless the message itself holds that
        // character: the byte 1A with a converter, or the three bytes of U+FFFD in UTF-8.
        bool substituted = converter
                               ? decoded.find_first_of(u"\uFFFD\u001A") != std::u16string::npos &&
                                     bytes.find('\x1A') == std::string::npos
                               : decoded.find(u'\uFFFD') != std::u16string::npos &&
                                     bytes.find("\xEF\xBF\xBD") == std::string::npos;
        if (substituted) {
            throw TReadError(path, line,
                             "malformed PO: the message is not valid " + charsetName +
                                 (charset.empty() ? " (the header names no charset)"
                                                  : " (the charset the header declares)"));
        }
        if (!converter) {
            return bytes; // made UTF-16 later, with the same substitutes
        }
        // The returned view points into the caller's buffer, or into the entry's own bytes on the
        // other paths. It lasts until that buffer is used again.
        utf8 = Platform::Utf16ToUtf8(decoded);
        return utf8;
    };
    auto toUtf8 = [&](const std::string& bytes) {
        return converter ? Platform::Utf16ToUtf8(converter->ToUtf16(bytes)) : bytes;
    };
    // Two buffers, because the source and target views must both be valid when the segment is
    // added; with one, decoding the target would overwrite the source.
    std::string sourceUtf8, targetUtf8;

    TBilingualFile file;
    file.Path = path;
    file.Format = TFileFormat::Po;
    file.Texts.reserve(text.size());
    if (std::string language = HeaderValue(entries, "Language:"); !language.empty()) {
        file.TargetLanguages.push_back(language);
    }
    for (const auto& entry : entries) {
        if (!entry.Context && entry.Id->Text.empty()) {
            continue; // the header entry
        }
        std::string id = toUtf8(DisplayId(entry));
        // The fuzzy mark applies to the entry as a whole, so each of its forms becomes unfinished.
        bool unfinished =
            std::find(entry.Flags.begin(), entry.Flags.end(), "fuzzy") != entry.Flags.end();
        for (std::size_t form = 0; form < entry.Strings.size(); ++form) {
            const auto& target = entry.Strings[form];
            // Untranslated forms are counted but not decoded, so invalid bytes in the source of an
            // entry without translations raise no error.
            if (IsBlank(target.Text)) {
                ++file.Skipped;
                continue;
            }
            // The first form is paired with the singular and the later ones with msgid_plural:
            // msgstr[0] with "%d file", msgstr[1] and msgstr[2] with "%d files".
            const auto& source = form > 0 && entry.IdPlural ? *entry.IdPlural : *entry.Id;
            std::string_view sourceText = decode(source.Text, source.Line, sourceUtf8);
            std::string_view targetText = decode(target.Text, target.Line, targetUtf8);
            // Forms of a plural entry share one id, so the index is added to tell them apart:
            // "menu|Open" for a plain entry with a context, "%d file[1]" for a second form.
            TBilingualSegment& segment =
                file.AddSegment(entry.Plural ? id + "[" + std::to_string(form) + "]" : id,
                                target.Line, sourceText, targetText);
            file.SetFlags(segment, entry.Flags);
            segment.Unfinished = unfinished;
        }
    }
    return file;
}

} // namespace Lintor::Host
