// A stand-in check plug-in for lintor's tests: it logs every call, answers with the results
// named in LINTOR_FAKE_RESULTS ("word:id word:id ...") and, like the real module after a
// confirmed review, rewrites the settings file at the end of a run when LINTOR_FAKE_CONFIRM
// is set. It tells how its review ended as the real module does, "confirmed" with
// LINTOR_FAKE_CONFIRM, else "cancelled", or what LINTOR_FAKE_REVIEW holds ("-": tell nothing).
// LINTOR_FAKE_ENDLESS makes GetNextResult never end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lintor/qa_plugin.h"

namespace {

// Plays the plug-in side of the host's calls, with one run's state in namespace-level variables
// shared by the exported functions. GetFirstResult fills Results from the environment and rewinds
// NextIndex, then it and GetNextResult hand the entries out through Next until a null pointer ends
// the list. Index 1 is the one check that yields results, in line with the 1 from GetFirstFunction
// and the 0 from GetNextFunction. GetFirstResult must come first, since before it Results is
// empty.
struct TResult {
    std::u16string Word;
    std::int32_t SegmentId;
};

std::vector<TResult> Results;
std::size_t NextIndex = 0;
// The one record returned for each result, so a later call overwrites what an earlier one
// returned. Its WordText points into a string owned by Results and dangles once GetFirstResult
// clears that.
TQAResultInfo Record{};
TDeclareInfoBlock Block{};
const char16_t DeclareName[] = u"Fake";

void Log(const std::string& line) {
    if (const char* path = std::getenv("LINTOR_FAKE_LOG")) {
        // Opened and closed for each line, so lines already logged survive if the process dies
        // later.
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
}

std::string Ascii(const LintorChar16* text) {
    std::string out;
    for (; text && *text; ++text) {
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return out;
}

TQAResultInfo* Next() {
    // NextIndex stays put here, so the first result repeats; with no results the list still ends.
    if (std::getenv("LINTOR_FAKE_ENDLESS") && !Results.empty()) {
        Record.WordText = Results[0].Word.c_str();
        Record.SegmentId = Results[0].SegmentId;
        return &Record;
    }
    if (NextIndex >= Results.size()) {
        return nullptr;
    }
    Record.WordText = Results[NextIndex].Word.c_str();
    Record.SegmentId = Results[NextIndex].SegmentId;
    ++NextIndex;
    return &Record;
}

} // namespace

extern "C" {

LINTOR_QA_EXPORT const char* GetFunctionName(std::int32_t index) {
    return index == 1 ? "Fake check" : "";
}

LINTOR_QA_EXPORT TQAResultInfo* GetNextResult(std::int32_t index) {
    Log("GetNextResult " + std::to_string(index));
    return index == 1 ? Next() : nullptr;
}

LINTOR_QA_EXPORT TQAResultInfo* GetFirstResult(std::int32_t index) {
    Log("GetFirstResult " + std::to_string(index));
    const char* told = std::getenv("LINTOR_FAKE_REVIEW");
    if (!told) {
        told = std::getenv("LINTOR_FAKE_CONFIRM") ? "confirmed" : "cancelled";
    }
    if (std::string(told) != "-") {
        // Changes the environment of the whole process, which is how a host that loaded this
        // module can read it.
        setenv("LINTOR_REVIEW_RESULT", told, 1);
    }
    Results.clear();
    NextIndex = 0;
    if (const char* spec = std::getenv("LINTOR_FAKE_RESULTS")) {
        std::string all = spec;
        std::size_t at = 0;
        while (at < all.size()) {
            auto end = all.find(' ', at);
            // With "ab:3 cd:7", the first blank is at 4, so the item is "ab:3" and the next starts
            // at 5; the last item runs to the end. Doubled blanks give an empty item, which has no
            // colon and is skipped.
            std::string item =
                all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            auto colon = item.find(':');
            if (colon != std::string::npos) {
                // Widens byte by byte without decoding UTF-8, so words should be ASCII.
                std::u16string word(item.begin(), item.begin() + static_cast<long>(colon));
                Results.push_back({word, std::atoi(item.c_str() + colon + 1)});
            }
            at = end == std::string::npos ? all.size() : end + 1;
        }
    }
    return index == 1 ? Next() : nullptr;
}

LINTOR_QA_EXPORT std::int32_t ProcessSegment(std::int32_t index, const char* sourceA,
                                             const char* targetA, const LintorChar16* sourceW,
                                             const LintorChar16* targetW, std::int32_t id) {
    Log("ProcessSegment " + std::to_string(index) + " " + std::to_string(id) + " " +
        (sourceA || targetA ? "8-bit" : "-") + " " + Ascii(sourceW) + " | " + Ascii(targetW));
    return 0;
}

LINTOR_QA_EXPORT void ProcessEnd(std::int32_t index) {
    Log("ProcessEnd " + std::to_string(index));
    if (std::getenv("LINTOR_FAKE_CONFIRM")) {
        const char* folder = std::getenv("TMPDIR");
        std::string path = std::string(folder ? folder : "/tmp") + "/Lintor/LintorQASpellerF1.cfg";
        // Creates no folder: if Lintor is absent there, nothing is written.
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            // The remaining bytes are zero, and all 256 are written.
            char record[256] = {'\xA5', '\x5A', 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 7};
            std::fwrite(record, 1, sizeof record, file);
            std::fclose(file);
        }
    }
}

LINTOR_QA_EXPORT void ProcessBegin(std::int32_t index, std::uint32_t param) {
    Log("ProcessBegin " + std::to_string(index) + " " + std::to_string(param));
}

LINTOR_QA_EXPORT void SetConfigFile(const char*) {}

LINTOR_QA_EXPORT TDeclareInfoBlock* GetDeclareInfo() {
    return &Block;
}

LINTOR_QA_EXPORT std::int32_t GetNextFunction() {
    return 0;
}

LINTOR_QA_EXPORT std::int32_t GetFirstFunction() {
    return 1;
}

#ifndef LINTOR_FAKE_WITHOUT_DECLARE_NAME
// Left out when the macro is defined, so a lookup of this symbol then fails.
LINTOR_QA_EXPORT const LintorChar16* GetDeclareName() {
    return DeclareName;
}
#endif
}
