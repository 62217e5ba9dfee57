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

// Sets the segment's Checked texts.
void PrepareForCheck(TBilingualSegment& segment, const TCheckTextOptions& options);

// What the speller is sent.
const std::u16string& CheckedSource(const TBilingualSegment& segment);
const std::u16string& CheckedTarget(const TBilingualSegment& segment);

// Where each unit of CheckedTarget, and its end, stands in Target; empty when every place
// stays where it is.
const std::vector<std::uint32_t>& TargetPlaces(const TBilingualSegment& segment);

// The place in Target of a place (or the end of a range) in CheckedTarget.
std::size_t TargetPlace(const TBilingualSegment& segment, std::size_t checkedPlace);

} // namespace Lintor::Host
