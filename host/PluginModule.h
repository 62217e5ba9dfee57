#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "PluginEntryPoints.h"
#include "lintor/qa_plugin.h"

// A plug-in module loaded at run time and reached only through its eleven entry points.
namespace Lintor::Host {

class TPluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TPluginFunction {
    std::int32_t Index = 0;
    std::string Name;
};

class TPluginModule : public TPluginEntryPoints {
public:
    // Loads the module and resolves every entry point; throws TPluginError with one line
    // naming the module when it cannot be loaded or lacks an entry point.
    explicit TPluginModule(const std::string& path);
    ~TPluginModule();
    TPluginModule(const TPluginModule&) = delete;
    TPluginModule& operator=(const TPluginModule&) = delete;

    const std::string& Path() const { return ModulePath; }

    std::u16string DeclareName() const;
    std::u16string Title() const;
    std::u16string Description() const;
    std::vector<TPluginFunction> Functions() const;

private:
    std::string ModulePath;
    void* Library = nullptr;
};

// The module's file for a program in the given folder: beside it (a build folder), else in the
// module folder of an installation (bin/../lib/lintor); beside it when neither exists.
std::string PluginPathFor(const std::string& programFolder);

// PluginPathFor the running program's folder.
std::string DefaultPluginPath();

// A NUL-terminated UTF-16 text from the module, read at most up to the limit; null is empty.
std::u16string ReadText(const LintorChar16* text, std::size_t limit = 1 << 20);
// The same text without a copy; valid as long as the module keeps it.
std::u16string_view TextView(const LintorChar16* text, std::size_t limit = 1 << 20);

} // namespace Lintor::Host
