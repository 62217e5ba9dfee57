/*
 * Loads a check plug-in as a shared library and reads its name, texts and function list through
 * the resolved entry points. The constructor checks the path, loads the library and resolves the
 * entry points in that order, and throws at the first step that fails. A constructed object
 * therefore has every entry point set, and the library stays loaded until the destructor runs.
 */
#include "PluginModule.h"

#include <cstddef>
#include <cstring>
#include <filesystem>

#include "platform/DynamicLibrary.h"

namespace Lintor::Host {

std::u16string ReadText(const LintorChar16* text, std::size_t limit) {
    return std::u16string(TextView(text, limit));
}

std::u16string_view TextView(const LintorChar16* text, std::size_t limit) {
    if (!text) {
        return {};
    }
    std::size_t length = 0;
    // The limit is tested first, so no unit beyond it is read.
    while (length < limit && text[length]) {
        ++length;
    }
    return {reinterpret_cast<const char16_t*>(text), length};
}

std::string PluginPathFor(const std::string& programFolder) {
    const std::string fileName = std::string(LINTOR_QA_MODULE_NAME) + ".so";
    const std::filesystem::path beside = std::filesystem::path(programFolder) / fileName;
    const std::filesystem::path installed =
        std::filesystem::path(programFolder) / LINTOR_MODULE_DIR_FROM_PROGRAM / fileName;
    std::error_code error;
    // The installed module is chosen only when none lies beside the program.
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error)) {
        return installed.lexically_normal().string();
    }
    return beside.string();
}

std::string DefaultPluginPath() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Falls back to the current folder when the link cannot be read.
    return PluginPathFor(error ? std::string(".") : self.parent_path().string());
}

TPluginModule::TPluginModule(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        throw TPluginError(path + ": plug-in module not found (use --plugin PATH)");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw TPluginError(path + ": plug-in module is not a file");
    }
    // A name without a folder would go through the library search: make it a path.
    ModulePath = std::filesystem::absolute(path, error).string();
    if (error) {
        ModulePath = path;
    }
    Library = Platform::LoadDynamicLibrary(ModulePath);
    if (!Library) {
        throw TPluginError(path + ": cannot load the plug-in module (not a shared library for "
                                  "this system, or a library it needs is missing)");
    }
    const char* missing = ResolveEntryPoints(
        *this, [this](const char* name) { return Platform::FindLibrarySymbol(Library, name); });
    if (missing) {
        // The destructor does not run when a constructor throws, so the library is freed here. The
        // name in "missing" is a literal of the host and outlives it.
        Platform::FreeDynamicLibrary(Library);
        throw TPluginError(path + ": not a check plug-in: the entry point " + missing +
                           " is missing");
    }
}

TPluginModule::~TPluginModule() {
    // From here on the entry points and any view TextView gave of the module's texts are invalid.
    Platform::FreeDynamicLibrary(Library);
}

std::u16string TPluginModule::DeclareName() const {
    return ReadText(GetDeclareName(), 4096);
}

namespace {

// The block is packed: copy a text out of it before reading it.
std::u16string BlockText(const TDeclareInfoBlock* block, std::size_t offset) {
    if (!block) {
        return {};
    }
    // The copy takes 512 bytes from the offset, whatever the text's length. A text that fills all
    // 256 units needs no terminator.
    char16_t units[256];
    std::memcpy(units, reinterpret_cast<const unsigned char*>(block) + offset, sizeof units);
    std::u16string text;
    for (std::size_t i = 0; i < 256 && units[i]; ++i) {
        text.push_back(units[i]);
    }
    return text;
}

} // namespace

std::u16string TPluginModule::Title() const {
    return BlockText(GetDeclareInfo(), offsetof(TDeclareInfoBlock, Title));
}

std::u16string TPluginModule::Description() const {
    return BlockText(GetDeclareInfo(), offsetof(TDeclareInfoBlock, Description));
}

std::vector<TPluginFunction> TPluginModule::Functions() const {
    std::vector<TPluginFunction> functions;
    // A bound, in case a module's cursor never runs out.
    for (std::int32_t index = GetFirstFunction(); index > 0 && functions.size() < 1000;
         index = GetNextFunction()) {
        const char* name = GetFunctionName(index);
        // A function without a name stays in the list with an empty one, since its index is still
        // valid to the module's cursor.
        functions.push_back({index, name ? name : ""});
    }
    return functions;
}

} // namespace Lintor::Host
