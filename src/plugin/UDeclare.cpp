/*
 * Builds the declaration that the entry points hand to a host: a zeroed block with title and
 * description, a default configuration file name and a list of check functions. The first
 * declaration constructed registers itself in a global pointer, and its destructor clears that
 * pointer.
 */
#include "plugin/UDeclare.h"

#include <algorithm>
#include <cstring>

#include "platform/System.h"

namespace Lintor {

// Constant-initialized, so it is null before any global constructor in another source file creates
// a declaration, and is not reset afterwards.
TDeclareInfo* ServedDeclaration = nullptr;

namespace {

// Copies at most 255 units and the NUL; the units after it stay 0.
void CopyBlockText(char16_t (&field)[256], std::u16string_view text) {
    size_t length = std::min<size_t>(text.size(), 255);
    std::copy_n(text.data(), length, field);
    field[length] = u'\0';
}

// The user name as a 200-character buffer would hold it.
std::u16string BufferedUserName() {
    std::u16string name = Platform::UserName();
    // 199 units leave room for the NUL in a buffer of 200.
    if (name.size() > 199)
        name.resize(199);
    return name;
}

} // namespace

TDeclareInfo::TDeclareInfo(std::u16string_view name, std::u16string_view title,
                           std::u16string_view description)
    : Name(name) {
    if (!ServedDeclaration)
        ServedDeclaration = this;
    // Must come before the copies, which write only the text and its NUL.
    std::memset(&Info, 0, sizeof Info);
    CopyBlockText(Info.Title, title);
    CopyBlockText(Info.Description, description);
    Info.Param1 = 0;
    Info.Param2 = 0;
    // Name "Demo" and user "anna" give "LintorPlugin.Demo.anna.xml", without a folder.
    ConfigFile = u"LintorPlugin." + Name + u"." + BufferedUserName() + u".xml";
}

TDeclareInfo::~TDeclareInfo() {
    // A later declaration that was not served leaves the pointer alone when it goes.
    if (ServedDeclaration == this)
        ServedDeclaration = nullptr;
}

// The order of the calls fixes the 1-based index of each function. Adding one can move the list,
// so pointers to earlier entries or their names may not be kept across a call.
void TDeclareInfo::AddFunction(std::string name, TQAPluginFunctionInfo::TOnBegin onBegin,
                               TQAPluginFunctionInfo::TOnEnd onEnd,
                               TQAPluginFunctionInfo::TOnSegment onSegment,
                               TQAPluginFunctionInfo::TOnResult onFirstResult,
                               TQAPluginFunctionInfo::TOnResult onNextResult) {
    Functions.push_back(TQAPluginFunctionInfo{std::move(name), std::move(onBegin), std::move(onEnd),
                                              std::move(onSegment), std::move(onFirstResult),
                                              std::move(onNextResult)});
}

// Index 0, which GetNextFunction answers at the end of the list, is never valid.
bool TDeclareInfo::IsValidFunction(std::int32_t functionIndex) const {
    return ServedDeclaration && functionIndex >= 1 &&
           functionIndex <= static_cast<std::int32_t>(Functions.size());
}

} // namespace Lintor
