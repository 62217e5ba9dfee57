/*
 * Turns the bytes of a file or stream into a TBilingualFile. A size-limited read leads to
 * ParseBilingualFile, which decodes to UTF-8 and picks the XML, PO or TSV reader, from the content
 * first and then from the extension. The file's texts lie back to back in one string, Texts; a
 * segment holds only an offset, packed sizes and the index of a shared flag set, so it means
 * something only together with its own file. Failures to open, read or recognise the input leave
 * as TReadError.
 */
#include "BilingualFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "InputFiles.h"
#include "PoFormat.h"
#include "TextInput.h"
#include "TsvFormat.h"
#include "XmlFormats.h"
#include "platform/Charset.h"

namespace Lintor::Host {

namespace {

std::string Located(const std::string& path, int line, const std::string& message) {
    return line > 0 ? path + ":" + std::to_string(line) + ": " + message : path + ": " + message;
}

std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (auto& c : extension) {
        // The cast matters: tolower is undefined for a negative char, which a byte of a non-ASCII
        // name can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// True when some line, after leading blanks, begins with the word.
bool HasLineStartingWith(std::string_view text, std::string_view word) {
    std::size_t position = 0;
    while (position < text.size()) {
        // On an empty line this stops at the line's own '\n', which the search for the line end
        // then finds at once, so the scan still moves on.
        auto start = text.find_first_not_of(" \t", position);
        if (start == std::string_view::npos) {
            return false;
        }
        if (text.substr(start, word.size()) == word) {
            return true;
        }
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            return false;
        }
        position = end + 1;
    }
    return false;
}

} // namespace

namespace {

bool IsWide(std::size_t idSize, std::size_t sourceSize, std::size_t targetSize) {
    using T = TBilingualSegment;
    // An id size of WideId is itself the sign of a wide segment, so an id of exactly that size
    // must go wide too: hence >= and not >.
    return idSize >= T::WideId || sourceSize >> T::SourceBits != 0 ||
           targetSize >> T::TargetBits != 0;
}

// The sizes in front of a wide segment's texts.
constexpr std::size_t WideSizesBytes = 3 * sizeof(std::uint32_t);

} // namespace

TBilingualFile::TTextsPlace TBilingualFile::Place(const TBilingualSegment& segment) const {
    using T = TBilingualSegment;
    const std::uint32_t sizes = segment.Sizes;
    // Narrow sizes lie in one number: the id's in the lowest bits, then the source's, then the
    // target's. With all id bits set, the true sizes stand in Texts, in front of the segment's
    // texts.
    if ((sizes & T::WideId) != T::WideId) {
        return {segment.Start, sizes & T::WideId,
                (sizes >> T::IdBits) & ((std::uint32_t(1) << T::SourceBits) - 1),
                sizes >> (T::IdBits + T::SourceBits)};
    }
    std::uint32_t wide[3];
    // Copied rather than read in place, as a segment can start at any byte and the sizes need not
    // be aligned.
    std::memcpy(wide, Texts.data() + segment.Start, WideSizesBytes);
    return {segment.Start + WideSizesBytes, wide[0], wide[1], wide[2]};
}

// The views given out here and by Source and Target point into Texts, so they must not be kept
// across an AddSegment, which can move it.
std::string_view TBilingualFile::UnitId(const TBilingualSegment& segment) const {
    const TTextsPlace place = Place(segment);
    return std::string_view(Texts).substr(place.At, place.Id);
}

std::string_view TBilingualFile::Source(const TBilingualSegment& segment) const {
    const TTextsPlace place = Place(segment);
    return std::string_view(Texts).substr(place.At + place.Id, place.Source);
}

std::string_view TBilingualFile::Target(const TBilingualSegment& segment) const {
    const TTextsPlace place = Place(segment);
    return std::string_view(Texts).substr(place.At + place.Id + place.Source, place.Target);
}

const std::vector<std::string>& TBilingualFile::Flags(const TBilingualSegment& segment) const {
    return FlagSets[segment.FlagSet];
}

// Must agree with WriteTexts to the byte, as AddSegment makes exactly this much room; both ask
// IsWide about the same three sizes.
std::size_t TBilingualFile::TextsBytes(std::string_view unitId, std::string_view source,
                                       std::string_view target) {
    return unitId.size() + source.size() + target.size() +
           (IsWide(unitId.size(), source.size(), target.size()) ? WideSizesBytes : 0);
}

// The caller provides TextsBytes of room. The order of id, source and target is the one by which
// the accessors work out their offsets.
void TBilingualFile::WriteTexts(char* into, std::string_view unitId, std::string_view source,
                                std::string_view target) {
    if (IsWide(unitId.size(), source.size(), target.size())) {
        const std::uint32_t wide[3] = {static_cast<std::uint32_t>(unitId.size()),
                                       static_cast<std::uint32_t>(source.size()),
                                       static_cast<std::uint32_t>(target.size())};
        std::memcpy(into, wide, WideSizesBytes);
        into += WideSizesBytes;
    }
    for (const std::string_view text : {unitId, source, target}) {
        // An empty view may have no address at all.
        if (!text.empty()) {
            std::memcpy(into, text.data(), text.size());
            into += text.size();
        }
    }
}

// Only works out the segment for texts that will begin at the given offset in Texts; nothing is
// written, and the flag set is left for SetFlags.
TBilingualSegment TBilingualFile::SegmentAt(const std::string& path, std::size_t at,
                                            std::string_view unitId, int line,
                                            std::string_view source, std::string_view target) {
    using T = TBilingualSegment;
    constexpr std::size_t largest = std::numeric_limits<std::uint32_t>::max();
    // The sizes of a wide segment are stored in 32 bits, so a longer text would be cut short
    // silently.
    if (unitId.size() > largest || source.size() > largest || target.size() > largest) {
        throw TReadError(path, line, "a text of 4 GiB or more");
    }
    constexpr std::uint64_t end = std::uint64_t(1) << T::StartBits;
    if (at + TextsBytes(unitId, source, target) > end) {
        throw TReadError(path, line, "texts of more than 1 TiB");
    }
    TBilingualSegment segment;
    segment.Start = at & (end - 1);
    segment.Line = line;
    segment.Sizes = IsWide(unitId.size(), source.size(), target.size())
                        ? T::WideId
                        : static_cast<std::uint32_t>(unitId.size() | source.size() << T::IdBits |
                                                     target.size() << (T::IdBits + T::SourceBits));
    return segment;
}

// The texts passed in must not be views into this file's own Texts: the resize may move it before
// they are copied. SegmentAt comes first, so that a refused text leaves Texts and Segments as they
// were.
TBilingualSegment& TBilingualFile::AddSegment(std::string_view unitId, int line,
                                              std::string_view source, std::string_view target) {
    const std::size_t at = Texts.size();
    const TBilingualSegment segment = SegmentAt(Path, at, unitId, line, source, target);
    Texts.resize(at + TextsBytes(unitId, source, target));
    WriteTexts(Texts.data() + at, unitId, source, target);
    return Segments.emplace_back(segment);
}

void TBilingualFile::SetFlags(TBilingualSegment& segment, const std::vector<std::string>& flags) {
    // Set 0 stands for no flags. FlagSets must already have that entry before the first call,
    // since the search below starts at its size less one.
    segment.FlagSet = 0;
    if (flags.empty()) {
        return;
    }
    // Entries near each other mostly share their flags; looking further back would cost a
    // file of many distinct sets its time, and a repeated set costs only its own room.
    constexpr std::size_t lookBack = 8;
    std::size_t set = 0;
    // Goes back from the newest set and stops before set 0. With 12 sets it compares 11 down to 4,
    // with 3 sets only 2 and 1.
    for (std::size_t i = FlagSets.size() - 1; i >= 1 && i + lookBack >= FlagSets.size(); --i) {
        if (FlagSets[i] == flags) {
            set = i;
            break;
        }
    }
    if (set == 0) {
        // The index of a new set is the present size, so a full table has no index left that the
        // segment could hold.
        if (FlagSets.size() >= MaxFlagSets) {
            throw TReadError(Path, segment.Line,
                             "more than " + std::to_string(MaxFlagSets) + " sets of flags");
        }
        set = FlagSets.size();
        FlagSets.push_back(flags);
    }
    segment.FlagSet = set & (MaxFlagSets - 1);
}

namespace {

// The length of the well-formed UTF-8 sequence at the position, 0 for a malformed one:
// no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    // Past the end a byte reads as 0, which is no trail byte, so a sequence cut off by the end of
    // the text counts as malformed.
    auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    auto trail = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    unsigned lead = byte(0);
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return trail(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned second = byte(1);
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // give a surrogate.
        bool ok = (lead == 0xE0   ? second >= 0xA0 && second <= 0xBF
                   : lead == 0xED ? second >= 0x80 && second <= 0x9F
                                  : trail(1)) &&
                  trail(2);
        return ok ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned second = byte(1);
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        bool ok = (lead == 0xF0   ? second >= 0x90 && second <= 0xBF
                   : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                  : trail(1)) &&
                  trail(2) && trail(3);
        return ok ? 4 : 0;
    }
    return 0;
}

} // namespace

bool IsWellFormedUtf8(std::string_view text) {
    return FirstMalformedUtf8(text) == std::string_view::npos;
}

namespace {

std::size_t FirstMalformedUtf8InOne(std::string_view text) {
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    for (std::size_t i = 0; i < text.size();) {
        // Eight ASCII bytes at a time: most of a file is.
        if (i + sizeof(std::uint64_t) <= text.size()) {
            std::uint64_t block = 0;
            std::memcpy(&block, text.data() + i, sizeof block);
            // A block with any high bit set is not skipped; its characters are taken singly below
            // until eight ASCII bytes follow again.
            if ((block & HighBits) == 0) {
                i += sizeof block;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (std::size_t length = SequenceLength(text, i); length > 0) {
            i += length;
        } else {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::size_t FirstMalformedUtf8(std::string_view text) {
    // A large text is read in parts side by side, each from a line start: a line break is no
    // part of any sequence, so each part begins where one reading from the start would be.
    constexpr std::size_t PartBytes = std::size_t(4) << 20;
    constexpr std::size_t MaxParts = 8;
    // Below 8 MiB this gives 0 or 1 and the text is read in one go. For 10 MiB it gives 2, and the
    // cut moves from 5 MiB to just after the next line break.
    const std::size_t parts = std::min(MaxParts, text.size() / PartBytes);
    if (parts < 2) {
        return FirstMalformedUtf8InOne(text);
    }
    std::vector<std::size_t> starts(parts + 1, text.size());
    starts[0] = 0;
    for (std::size_t p = 1; p < parts; ++p) {
        // A line longer than a part makes neighbouring starts coincide, which leaves empty parts.
        // The starts never go down, so no part's length can wrap.
        const std::size_t lineEnd = text.find('\n', p * (text.size() / parts));
        starts[p] =
            std::max(starts[p - 1], lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    }
    std::vector<std::size_t> found(parts, std::string_view::npos);
    // Each call writes only its own place in found, so the calls share nothing that changes.
    ForEachFile(parts, parts, [&](std::size_t p) {
        const std::size_t bad =
            FirstMalformedUtf8InOne(text.substr(starts[p], starts[p + 1] - starts[p]));
        if (bad != std::string_view::npos) {
            found[p] = starts[p] + bad;
        }
    });
    // The parts are in text order, so the first hit is the earliest malformed byte, whichever part
    // finished first.
    for (const std::size_t bad : found) {
        if (bad != std::string_view::npos) {
            return bad;
        }
    }
    return std::string_view::npos;
}

void AssignUtf16(std::string_view text, std::u16string& out) {
    // Never more units than bytes; written through a pointer, then cut to what was written.
    out.resize(text.size());
    char16_t* to = out.data();
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            *to++ = static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t length = SequenceLength(text, i);
        // A single malformed sequence gives up the units written so far: the whole text is
        // converted again from its start.
        if (length == 0) {
            // Malformed input gets the platform's substitutes, as everywhere else.
            out = Platform::Utf8ToUtf16(text);
            return;
        }
        // The shift leaves the payload bits of the lead byte. For "ä", C3 A4, the length is 2 and
        // the mask 0x1F: 3, then 3 << 6 | 0x24 = 0xE4.
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (c >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper ten bits give D83D and its lower ten DE00.
            c -= 0x10000;
            *to++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(c);
        }
        i += length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

TReadError::TReadError(const std::string& path, int line, const std::string& message)
    : std::runtime_error(Located(path, line, message)), Line(line) {}

const char* FormatName(TFileFormat format) {
    switch (format) {
    case TFileFormat::Xliff12:
        return "XLIFF 1.2";
    case TFileFormat::Xliff20:
        return "XLIFF 2.0";
    case TFileFormat::Tmx:
        return "TMX";
    case TFileFormat::Po:
        return "PO";
    case TFileFormat::Tsv:
        return "TSV";
    }
    return "";
}

bool IsGermanLanguage(std::string_view language) {
    if (language.size() < 2 || std::tolower(static_cast<unsigned char>(language[0])) != 'd' ||
        std::tolower(static_cast<unsigned char>(language[1])) != 'e') {
        return false;
    }
    // The third character must be a separator, so "de", "DE-AT" and "de_CH" pass while "deu" does
    // not.
    return language.size() == 2 || language[2] == '-' || language[2] == '_';
}

namespace {

TBilingualFile ParseDecoded(const std::string& path, std::string_view text) {
    std::string extension = LowerExtension(path);
    auto first = text.find_first_not_of(" \t\r\n");
    // Content beats the name: a text that begins with '<' goes to the XML reader even when the
    // file is called .po or .tsv.
    if (first != std::string::npos && text[first] == '<') {
        return ReadXmlFile(path, text);
    }
    if (extension == ".xlf" || extension == ".xliff" || extension == ".tmx" ||
        extension == ".xml") {
        throw TReadError(path, 0, "malformed XML: the file does not begin with an element");
    }
    if (text.find('\0') != std::string::npos) {
        throw TReadError(path, 0, "unknown format: a binary file, not XLIFF, TMX, PO or TSV");
    }
    if (extension == ".po" || extension == ".pot") {
        return ReadPoFile(path, text);
    }
    if (extension == ".tsv" || extension == ".tab") {
        return ReadTsvFile(path, text);
    }
    // Asked before the tab, because a PO file with a tab anywhere in it would otherwise be read as
    // TSV.
    if (HasLineStartingWith(text, "msgid ")) {
        return ReadPoFile(path, text);
    }
    if (text.find('\t') != std::string::npos) {
        return ReadTsvFile(path, text);
    }
    throw TReadError(path, 0, "unknown format: expected XLIFF, TMX, PO or TSV (source TAB target)");
}

} // namespace

TBilingualFile ParseBilingualFile(const std::string& path, std::string_view bytes) {
    // Declared outside the call so that text decoded into it stays in place while ParseDecoded
    // reads it.
    std::string converted;
    TBilingualFile file = ParseDecoded(path, DecodeToUtf8(bytes, converted));
    // Kept to the end of the run: no room for segments that never come.
    file.Segments.shrink_to_fit();
    return file;
}

namespace {

std::string SizeText(std::size_t bytes) {
    // Only whole multiples are shortened, so the limit is shown exactly: 67108864 is "64 MiB",
    // 1000000 stays "1000000 bytes".
    if (bytes % (std::size_t(1) << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void TooLarge(const std::string& path, std::size_t maxSize) {
    throw TReadError(path, 0,
                     "larger than the limit of " + SizeText(maxSize) + " (--max-size raises it)");
}

// At most maxSize bytes; one more is an error.
std::string ReadLimited(const std::string& path, std::istream& in, std::size_t maxSize,
                        std::size_t expected = 0) {
    std::string content;
    // The expected size only saves regrowth; the limit is enforced on the bytes that really
    // arrive, as a file can grow and a stream has no size.
    content.reserve(std::min(expected, maxSize));
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last, short read already puts the stream in a failed state, yet its bytes count, so
        // they are added before the loop tests the stream again.
        auto got = static_cast<std::size_t>(in.gcount());
        // The content never exceeds maxSize, so the subtraction cannot wrap. With a limit of
        // 100000, a first read of 65536 leaves 34464; one byte more than that is refused.
        if (got > maxSize - content.size()) {
            TooLarge(path, maxSize);
        }
        content.append(buffer, got);
    }
    // The end of input also sets the fail bit; only the bad bit tells a real read error from it.
    if (in.bad()) {
        throw TReadError(path, 0, "cannot read the file");
    }
    return content;
}

// Reading and parsing with every failure as a TReadError naming the file, running out of
// memory included.
template <typename TRead> TBilingualFile Guarded(const std::string& path, TRead read) {
    // A TReadError from the read passes through unchanged, being neither of the two types caught.
    // A string asked to grow past its largest size throws length_error, hence the second handler.
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw TReadError(path, 0, "out of memory while reading the file");
    } catch (const std::length_error&) {
        throw TReadError(path, 0, "out of memory while reading the file");
    }
}

} // namespace

TBilingualFile ReadBilingualFile(const std::string& path, std::size_t maxSize) {
    namespace fs = std::filesystem;
    std::error_code error;
    auto status = fs::status(path, error);
    // These two errors are named before the test for existence: with them the status has no known
    // type, which fs::exists counts as not there.
    if (error == std::errc::too_many_symbolic_link_levels) {
        throw TReadError(path, 0, "a loop of symbolic links");
    }
    if (error == std::errc::permission_denied) {
        throw TReadError(path, 0, "cannot open: permission denied");
    }
    // A missing file can leave an error set as well, so this stands before the general message for
    // errors.
    if (!fs::exists(status)) {
        throw TReadError(path, 0,
                         fs::is_symlink(fs::symlink_status(path, error))
                             ? "a symbolic link to no file"
                             : "no such file");
    }
    if (error) {
        throw TReadError(path, 0, "cannot open: " + error.message());
    }
    if (fs::is_directory(status)) {
        throw TReadError(path, 0, "is a folder, not a file");
    }
    // A device or socket may never end (/dev/zero); a FIFO ends when its writer is done.
    if (!fs::is_regular_file(status) && !fs::is_fifo(status)) {
        throw TReadError(path, 0,
                         "not a regular file (a device or a socket); only files and "
                         "FIFOs are read");
    }
    std::size_t size = fs::is_regular_file(status) ? fs::file_size(path, error) : 0;
    // A failed file_size returns the largest value there is, which would be reported as too large.
    // With 0 the read itself decides.
    if (error) {
        size = 0;
    }
    // Refuses a file known to be too large before it is opened; ReadLimited still counts, for
    // FIFOs and for files that grow meanwhile.
    if (size > maxSize) {
        TooLarge(path, maxSize);
    }
    // Opening, reading and parsing share one guard, so that running out of memory in any of them
    // names the file.
    return Guarded(path, [&] {
        std::ifstream stream(path, std::ios::binary);
        if (!stream) {
            throw TReadError(path, 0, std::string("cannot open: ") + std::strerror(errno));
        }
        std::string content = ReadLimited(path, stream, maxSize, size);
        return ParseBilingualFile(path, content);
    });
}

// The name takes the place of a path: it heads the error messages, and its extension helps to
// choose the format. Without a known size, only the count while reading enforces the limit.
TBilingualFile ReadBilingualStream(const std::string& name, std::istream& in, std::size_t maxSize) {
    return Guarded(name, [&] { return ParseBilingualFile(name, ReadLimited(name, in, maxSize)); });
}

} // namespace Lintor::Host
