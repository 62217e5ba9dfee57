#pragma once

#include <type_traits>

#include "lintor/qa_plugin.h"

// The eleven entry points of a check plug-in, as a host holds them after loading the module.
// lintor, the tests and the benchmarks that load a module all resolve them here.
namespace Lintor::Host {

struct TPluginEntryPoints {
    TGetFunctionName GetFunctionName = nullptr;
    TGetNextResult GetNextResult = nullptr;
    TGetFirstResult GetFirstResult = nullptr;
    TProcessSegment ProcessSegment = nullptr;
    TProcessEnd ProcessEnd = nullptr;
    TProcessBegin ProcessBegin = nullptr;
    TSetConfigFile SetConfigFile = nullptr;
    TGetDeclareInfo GetDeclareInfo = nullptr;
    TGetNextFunction GetNextFunction = nullptr;
    TGetFirstFunction GetFirstFunction = nullptr;
    TGetDeclareName GetDeclareName = nullptr;
};

// Looks up every entry point with lookup(name), which gives the exported address or null; an
// entry point that is not there stays null. Returns the name of the first one missing, or null
// when the module has all eleven.
template <typename TLookup>
const char* ResolveEntryPoints(TPluginEntryPoints& entryPoints, TLookup&& lookup) {
    const char* missing = nullptr;
    auto resolve = [&](const char* name, auto& slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
        if (!slot && !missing) {
            missing = name;
        }
    };
    resolve("GetFunctionName", entryPoints.GetFunctionName);
    resolve("GetNextResult", entryPoints.GetNextResult);
    resolve("GetFirstResult", entryPoints.GetFirstResult);
    resolve("ProcessSegment", entryPoints.ProcessSegment);
    resolve("ProcessEnd", entryPoints.ProcessEnd);
    resolve("ProcessBegin", entryPoints.ProcessBegin);
    resolve("SetConfigFile", entryPoints.SetConfigFile);
    resolve("GetDeclareInfo", entryPoints.GetDeclareInfo);
    resolve("GetNextFunction", entryPoints.GetNextFunction);
    resolve("GetFirstFunction", entryPoints.GetFirstFunction);
    resolve("GetDeclareName", entryPoints.GetDeclareName);
    return missing;
}

} // namespace Lintor::Host
