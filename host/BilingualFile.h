#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The bilingual segments of one translation file, as the readers hand them to a check.
namespace Lintor::Host {

enum class TFileFormat { Xliff12, Xliff20, Tmx, Po, Tsv };

const char* FormatName(TFileFormat format);

// What the speller is sent for a segment when it differs from the segment's texts
// (placeholders kept out of the check, accelerators taken out). TargetPlaces maps each unit of
// Target, and its end, to its place in the segment's Target; empty when nothing differs.
struct TCheckedTexts {
    std::u16string Source;
    std::u16string Target;
    std::vector<std::uint32_t> TargetPlaces;
};

struct TBilingualSegment {
    std::string UnitId; // the unit's own identifier (UTF-8); empty when the format has none
    int Line = 0;       // 1-based line of the target text in the file
    std::u16string Source;
    std::u16string Target; // inline codes rendered as tags
    // PO: the entry's flags as the file writes them ("c-format", "fuzzy", ...).
    std::vector<std::string> Flags{};
    // A fuzzy PO entry, or an XLIFF target whose state says it is not translated yet.
    bool Unfinished = false;
    // Null when the speller is sent Source and Target as they are: few segments need texts
    // of their own, and each segment of a large run stays small.
    std::shared_ptr<const TCheckedTexts> Checked{};
};

struct TBilingualFile {
    std::string Path;
    TFileFormat Format = TFileFormat::Tsv;
    // Target languages the file declares, in order of appearance, without repeats.
    std::vector<std::string> TargetLanguages;
    std::vector<TBilingualSegment> Segments; // only segments with a target to check
    std::size_t Skipped = 0;                 // units without a target, or with an empty one
};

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
