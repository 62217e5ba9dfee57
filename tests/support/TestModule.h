#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "PluginEntryPoints.h"
#include "lintor/qa_plugin.h"

// A word and the segment it was found in, as a run hands them back.
using TResult = std::pair<std::u16string, int>;

// One segment for a run; with one text, that is the target and the source is empty.
struct TSegment {
    TSegment(int id, std::u16string target) : Id(id), Target(std::move(target)) {}
    TSegment(int id, std::u16string source, std::u16string target)
        : Id(id), Source(std::move(source)), Target(std::move(target)) {}

    int Id;
    std::u16string Source;
    std::u16string Target;
};

// The built module in the bin folder, loaded with dlopen as a host loads it and reached only
// through the public header's entry points; unloaded when the object goes.
class TQAModule : public Lintor::Host::TPluginEntryPoints {
public:
    TQAModule() = default;
    ~TQAModule() { Close(); }
    TQAModule(const TQAModule&) = delete;
    TQAModule& operator=(const TQAModule&) = delete;

    static std::string Path() { return LINTOR_BIN_DIR "/" LINTOR_QA_MODULE_NAME ".so"; }

    // Loads the module (the built one unless another path is given) and resolves every entry
    // point (null where one is missing); Error says why the load failed.
    void Open(const std::string& path = Path()) {
        Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle) {
            const char* error = dlerror();
            Error = error ? error : "";
            return;
        }
        Lintor::Host::ResolveEntryPoints(*this,
                                         [this](const char* name) { return dlsym(Handle, name); });
    }
    void Close() {
        if (Handle)
            dlclose(Handle);
        Handle = nullptr;
    }

    // Fails the test for each named entry point that the module does not export.
    void ExpectResolved(std::initializer_list<const char*> names) const {
        for (const char* name : names)
            EXPECT_NE(Handle ? dlsym(Handle, name) : nullptr, nullptr) << name;
    }

    // Every result of the function's run, first to last.
    std::vector<TResult> Results(std::int32_t function = 1) const {
        std::vector<TResult> results;
        for (TQAResultInfo* r = GetFirstResult(function); r; r = GetNextResult(function))
            results.emplace_back(r->WordText, r->SegmentId);
        return results;
    }

    // Begin, the segments, every result, End.
    std::vector<TResult> Run(const std::vector<TSegment>& segments) const {
        ProcessBegin(1, 0);
        for (const TSegment& s : segments)
            ProcessSegment(1, nullptr, nullptr, s.Source.c_str(), s.Target.c_str(), s.Id);
        std::vector<TResult> results = Results();
        ProcessEnd(1);
        return results;
    }

    void* Handle = nullptr;
    std::string Error;
};
