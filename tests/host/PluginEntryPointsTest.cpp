// Resolving a module's eleven entry points: each slot gets its own name's address, and the
// first missing name is the one a host reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PluginEntryPoints.h"

namespace {

using Lintor::Host::ResolveEntryPoints;
using Lintor::Host::TPluginEntryPoints;

// The header's order, the order a host resolves them in.
const std::vector<std::string> EntryPointNames = {
    "GetFunctionName", "GetNextResult",    "GetFirstResult", "ProcessSegment",
    "ProcessEnd",      "ProcessBegin",     "SetConfigFile",  "GetDeclareInfo",
    "GetNextFunction", "GetFirstFunction", "GetDeclareName"};

// A stand-in module: a distinct address per exported name, null for the others.
struct TFakeExports {
    // Names the module is to lack; left empty, all eleven resolve.
    std::set<std::string> Missing;
    void* operator()(const char* name) const {
        // Checked before the table, so a listed name gives null although it is in EntryPointNames.
        if (Missing.count(name)) {
            return nullptr;
        }
        for (std::size_t i = 0; i < EntryPointNames.size(); ++i) {
            if (EntryPointNames[i] == name) {
                // The index makes the address: GetFunctionName at 0 gives 0x1000, GetDeclareName
                // at 10 gives 0x10A0. None is null, and they are only compared, never called.
                return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + 16 * i));
            }
        }
        return nullptr;
    }
};

// Lists the slots in the order of EntryPointNames, since the tests pair the two by index; a change
// to one order needs the same change in the other.
std::vector<void*> Slots(const TPluginEntryPoints& e) {
    return {reinterpret_cast<void*>(e.GetFunctionName), reinterpret_cast<void*>(e.GetNextResult),
            reinterpret_cast<void*>(e.GetFirstResult),  reinterpret_cast<void*>(e.ProcessSegment),
            reinterpret_cast<void*>(e.ProcessEnd),      reinterpret_cast<void*>(e.ProcessBegin),
            reinterpret_cast<void*>(e.SetConfigFile),   reinterpret_cast<void*>(e.GetDeclareInfo),
            reinterpret_cast<void*>(e.GetNextFunction), reinterpret_cast<void*>(e.GetFirstFunction),
            reinterpret_cast<void*>(e.GetDeclareName)};
}

TEST(PluginEntryPointsTest, EachSlotHoldsTheAddressOfItsOwnName) {
    TPluginEntryPoints entryPoints;
    TFakeExports exports;
    EXPECT_EQ(ResolveEntryPoints(entryPoints, exports), nullptr);
    auto slots = Slots(entryPoints);
    for (std::size_t i = 0; i < EntryPointNames.size(); ++i) {
        // Addresses are distinct, so two swapped slots fail here under their names.
        EXPECT_EQ(slots[i], exports(EntryPointNames[i].c_str())) << EntryPointNames[i];
    }
}

TEST(PluginEntryPointsTest, MissingEntryPointsStayNullAndTheFirstIsNamed) {
    struct TCase {
        std::set<std::string> Missing;
        const char* Named;
    };
    // In the last case ProcessEnd, at index 4, comes before GetDeclareName at 10. The set sorts
    // them the other way round, so the answer has to follow the resolving order.
    const TCase cases[] = {
        {{"GetFunctionName"}, "GetFunctionName"},
        {{"GetDeclareName"}, "GetDeclareName"},
        {{"GetDeclareName", "ProcessEnd"}, "ProcessEnd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Named);
        // Fresh for each case, so no address stays over from the one before.
        TPluginEntryPoints entryPoints;
        TFakeExports exports{c.Missing};
        const char* named = ResolveEntryPoints(entryPoints, exports);
        ASSERT_NE(named, nullptr);
        EXPECT_STREQ(named, c.Named);
        auto slots = Slots(entryPoints);
        for (std::size_t i = 0; i < EntryPointNames.size(); ++i) {
            // Checks both directions: resolving has to go on past the first missing name, so with
            // ProcessEnd missing, ProcessBegin after it is still filled.
            EXPECT_EQ(slots[i] == nullptr, c.Missing.count(EntryPointNames[i]) == 1)
                << EntryPointNames[i];
        }
    }
}

} // namespace
