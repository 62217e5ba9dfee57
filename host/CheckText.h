#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Accelerators.h"
#include "BilingualFile.h"
#include "Placeholders.h"

// The texts the speller is sent for a segment: placeholders as they stand with invisible
// units that keep them from being checked and still part words ("%sNummer" checks "Nummer"),
// so that the review window shows them as the file writes them, and accelerator markers
// taken out of their words ("E&infügen" is checked as "Einfügen").
namespace Lintor::Host {

struct TCheckTextOptions {
    TPlaceholderChoice Placeholders;
    std::u16string Accelerators{DefaultAccelerators}; // empty: none
};

// One segment's texts in UTF-16, made when they are needed from the file's UTF-8 and kept
// only as long as they are: as the file writes them, and what the speller is sent when that
// differs (placeholders kept out of the check, accelerators taken out).
struct TSegmentTexts {
    std::u16string Source;
    std::u16string Target; // inline codes rendered as tags
    // What the speller is sent, where OwnSource and OwnTarget say it is not Source and Target.
    std::u16string CheckedSource;
    std::u16string CheckedTarget;
    // Maps each unit of CheckedTarget, and its end, to its place in Target; empty when
    // nothing differs.
    std::vector<std::uint32_t> TargetPlaces;
    bool OwnSource = false;
    bool OwnTarget = false;
};

// Which of the texts the speller is sent are made: both for sending; a caller that looks at
// one only saves the other's work (the other is then left as the file writes it).
enum class TCheckedPart { Both, Source, Target };

// Sets the segment's texts, reusing the buffers the texts hold.
void PrepareForCheck(const TBilingualFile& file, const TBilingualSegment& segment,
                     const TCheckTextOptions& options, TSegmentTexts& texts,
                     TCheckedPart part = TCheckedPart::Both);

// What the speller is sent.
const std::u16string& CheckedSource(const TSegmentTexts& texts);
const std::u16string& CheckedTarget(const TSegmentTexts& texts);

// The place in Target of a place (or the end of a range) in CheckedTarget.
std::size_t TargetPlace(const TSegmentTexts& texts, std::size_t checkedPlace);

} // namespace Lintor::Host
