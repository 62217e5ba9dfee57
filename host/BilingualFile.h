#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The bilingual segments of one translation file, as the readers hand them to a check.
namespace Lintor::Host {

enum class TFileFormat { Xliff12, Xliff20, Tmx, Po, Tsv };

const char* FormatName(TFileFormat format);

// One segment: where its texts stand in its file's Texts, and its few small fields, in 16
// bytes. Its texts follow one another there, UTF-8 each: the unit's identifier, the source,
// the target. Their sizes are read through the file.
struct TBilingualSegment {
    static constexpr std::uint64_t StartBits = 40, FlagSetBits = 23;
    std::uint64_t Start : StartBits = 0; // where the segment's texts begin in Texts
    // PO: the entry's flags as the file writes them ("c-format", "fuzzy", ...), as an index
    // into the file's FlagSets; 0 for none.
    std::uint64_t FlagSet : FlagSetBits = 0;
    // A fuzzy PO entry, or an XLIFF target whose state says it is not translated yet.
    bool Unfinished : 1 = false;
    int Line = 0; // 1-based line of the target text in the file

    // The sizes of identifier, source and target, of up to 1022, 2047 and 2047 bytes, as
    // nearly every segment has them, are kept here; for the few others the identifier's part is
    // all ones and the three sizes stand in front of the texts, 32 bits each.
    static constexpr std::uint32_t IdBits = 10, SourceBits = 11, TargetBits = 11;
    static constexpr std::uint32_t WideId = (std::uint32_t(1) << IdBits) - 1;

private:
    friend struct TBilingualFile;
    std::uint32_t Sizes = 0;
};
static_assert(sizeof(TBilingualSegment) == 16);

// Distinct flag sets one file may have: far beyond any catalog's.
inline constexpr std::size_t MaxFlagSets = std::size_t(1) << TBilingualSegment::FlagSetBits;

struct TBilingualFile {
    std::string Path;
    TFileFormat Format = TFileFormat::Tsv;
    // Target languages the file declares, in order of appearance, without repeats.
    std::vector<std::string> TargetLanguages;
    std::vector<TBilingualSegment> Segments; // only segments with a target to check
    std::size_t Skipped = 0;                 // units without a target, or with an empty one
    // The texts of every segment, one after the other, the few long ones with their sizes in
    // front: a run of millions of segments costs no heap block per text.
    std::string Texts;
    // The distinct flag sets of the segments; the first is the empty one.
    std::vector<std::vector<std::string>> FlagSets{{}};

private:
    // Where the segment's identifier begins in Texts, and the sizes of its three texts.
    struct TTextsPlace {
        std::size_t At;
        std::size_t Id, Source, Target;
    };
    TTextsPlace Place(const TBilingualSegment& segment) const;

public:
    // The unit's own identifier; empty when the format has none.
    std::string_view UnitId(const TBilingualSegment& segment) const;
    std::string_view Source(const TBilingualSegment& segment) const;
    // Inline codes rendered as tags.
    std::string_view Target(const TBilingualSegment& segment) const;
    const std::vector<std::string>& Flags(const TBilingualSegment& segment) const;

    // Appends a segment with its texts; a text of 4 GiB or more, or texts beyond 1 TiB in all,
    // are a TReadError.
    TBilingualSegment& AddSegment(std::string_view unitId, int line, std::string_view source,
                                  std::string_view target);
    // The segment of texts that a reader lays out from the offset on in Texts, with the same
    // limits, named after the file of that path. TextsBytes tells the room they take there,
    // WriteTexts writes them into it.
    static TBilingualSegment SegmentAt(const std::string& path, std::size_t at,
                                       std::string_view unitId, int line, std::string_view source,
                                       std::string_view target);
    static std::size_t TextsBytes(std::string_view unitId, std::string_view source,
                                  std::string_view target);
    static void WriteTexts(char* into, std::string_view unitId, std::string_view source,
                           std::string_view target);
    // Gives the segment the flags, as a set kept once for the segments near it that share it;
    // more than MaxFlagSets are a TReadError.
    void SetFlags(TBilingualSegment& segment, const std::vector<std::string>& flags);
};

// A UTF-8 text in UTF-16, into a buffer the caller reuses from text to text; malformed bytes
// become substitutes, as in every other conversion of the program.
void AssignUtf16(std::string_view text, std::u16string& out);

// No overlong forms, no surrogates, nothing beyond U+10FFFF, no sequence cut short.
bool IsWellFormedUtf8(std::string_view text);
// The offset of the first byte that is no part of well-formed UTF-8; npos when there is none.
std::size_t FirstMalformedUtf8(std::string_view text);

// A file that cannot be read: what() is one line naming the file and, where known, the line.
class TReadError : public std::runtime_error {
public:
    TReadError(const std::string& path, int line, const std::string& message);
    int Line;
};

// The largest file read unless another limit is given: far beyond any translation file, well
// below what would exhaust the memory of a small machine.
inline constexpr std::size_t DefaultMaxFileSize = std::size_t(256) << 20;

// Reads a file of any supported format, chosen by its content, then by its extension. Only
// regular files and FIFOs are read, at most maxSize bytes of them.
TBilingualFile ReadBilingualFile(const std::string& path, std::size_t maxSize = DefaultMaxFileSize);

// The same for a stream such as standard input, named by the name in messages.
TBilingualFile ReadBilingualStream(const std::string& name, std::istream& in,
                                   std::size_t maxSize = DefaultMaxFileSize);

// The same for bytes already in memory; the path names the file in messages and picks the
// format when the content leaves it open.
TBilingualFile ParseBilingualFile(const std::string& path, std::string_view bytes);

// True for "de", "de-DE", "de_AT", "DE-ch", ... .
bool IsGermanLanguage(std::string_view language);

} // namespace Lintor::Host
