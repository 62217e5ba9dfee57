/*
 * Reads the catalogs of a folder through ReadPoSegments and converts each UTF-8 pair to UTF-16,
 * keeping the order of the pairs.
 */
#include "CorpusSegments.h"

#include "common/PoCatalog.h"
#include "platform/Charset.h"

std::vector<TCorpusSegment> LoadCorpusSegments(const std::string& folder) {
    std::vector<TCorpusSegment> segments;
    for (const LintorBench::TPoSegment& segment : LintorBench::ReadPoSegments(folder))
        segments.push_back({Lintor::Platform::Utf8ToUtf16(segment.Source),
                            Lintor::Platform::Utf8ToUtf16(segment.Target)});
    return segments;
}
