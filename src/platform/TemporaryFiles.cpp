// TPendingFile and ReplaceFile on the system's temporaries, the same on every platform.
#include "platform/TemporaryFiles.h"
#include "platform/Files.h"

#include <utility>

namespace Lintor::Platform {

TPendingFile::TPendingFile(std::string path, std::string_view bytes) : Path(std::move(path)) {
    if (!Path.empty())
        TemporaryName = WriteTemporaryBeside(Path, bytes);
}

TPendingFile::TPendingFile(std::string path, TKeepCurrent) : Path(std::move(path)) {
    if (!Path.empty())
        TemporaryName = LinkTemporaryBeside(Path);
}

// Without a successful Commit the temporary is deleted and the file at Path stays as it was.
TPendingFile::~TPendingFile() {
    if (!TemporaryName.empty())
        RemoveFile(TemporaryName);
}

bool TPendingFile::Commit() {
    // A failed rename keeps TemporaryName, so the destructor still cleans up.
    if (TemporaryName.empty() || !RenameOver(TemporaryName, Path))
        return false;
    // The temporary has become the target; the cleared name keeps the destructor off it and makes
    // a second Commit return false.
    TemporaryName.clear();
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    TPendingFile file(path, bytes);
    return file.Commit();
}

} // namespace Lintor::Platform
