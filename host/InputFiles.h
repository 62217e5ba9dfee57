#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The files a check reads: the operands as given, with each folder walked for translation files.
namespace Lintor::Host {

// The names a folder is searched for when no --include names others.
const std::vector<std::string>& DefaultIncludes();

struct TInputList {
    std::vector<std::string> Files;  // in the order of the operands, each folder's files sorted
    std::vector<std::string> Errors; // one line each, naming the folder or file
};

// Operands that are no folder are taken as they are (the reader reports what is wrong with
// them); a folder is walked down, without following links to folders, for regular files whose
// name matches one of the globs (case ignored).
TInputList ExpandInputs(const std::vector<std::string>& operands,
                        const std::vector<std::string>& includes);

// The threads files are read, and their segments prepared, on, this one included: each file
// costs its bytes while it is read, so only a few at once.
inline constexpr std::size_t FileThreads = 4;

// Calls work(i) once for each i below count, on up to threads threads side by side, this one
// included; returns when every call has returned. An exception a call lets out reaches the
// caller once all are done, the one of the lowest i first.
void ForEachFile(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t)>& work);

} // namespace Lintor::Host
