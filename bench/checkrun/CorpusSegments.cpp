#include "CorpusSegments.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "BilingualFile.h"

std::vector<TCorpusSegment> LoadCorpusSegments(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".po")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<TCorpusSegment> segments;
    for (const auto& file : files) {
        try {
            Lintor::Host::TBilingualFile catalog = Lintor::Host::ReadBilingualFile(file.string());
            for (auto& segment : catalog.Segments)
                segments.push_back({std::move(segment.Source), std::move(segment.Target)});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "checkrun_bench: skipped %s\n", e.what());
        }
    }
    return segments;
}
