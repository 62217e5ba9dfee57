#pragma once

#include <cstddef>
#include <vector>

#include "CheckRun.h"
#include "ProjectWords.h"

// Reported instances that lintor sets aside after the check: words the segment's source holds
// too (identifiers, commands, names left untranslated) and the project's own words.
namespace Lintor::Host {

struct TSetAsideOptions {
    bool SourceWords = true;
    const TProjectWords* ProjectWords = nullptr;
};

struct TSetAsideCounts {
    std::size_t SourceWords = 0;  // instances whose word stands in their segment's source
    std::size_t ProjectWords = 0; // instances of project words
};

// Removes those instances from the result, and words left without instances.
TSetAsideCounts SetAside(TCheckResult& result, const std::vector<TSegmentRef>& table,
                         const TSetAsideOptions& options);

} // namespace Lintor::Host
