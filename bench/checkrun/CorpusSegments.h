#pragma once

#include <string>
#include <vector>

// The segments of a corpus folder of gettext catalogs: every translated message, and every
// plural form of one, with its English text as the source.
struct TCorpusSegment {
    std::u16string Source;
    std::u16string Target;
};

std::vector<TCorpusSegment> LoadCorpusSegments(const std::string& folder);
