// The module's declaration as a host sees it: through the public header and dlopen only.
#include <cstring>
#include <elf.h>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestModule.h"
#include "lintor/qa_plugin.h"

namespace {

const std::string ModulePath = TQAModule::Path();

// The module, loaded once for the whole test program and never unloaded.
TQAModule& Module() {
    static TQAModule& module = *[] {
        auto* loaded = new TQAModule;
        loaded->Open();
        return loaded;
    }();
    return module;
}

class DeclareTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Module().Handle, nullptr) << Module().Error;
        ASSERT_NE(Module().GetDeclareName, nullptr);
        ASSERT_NE(Module().GetDeclareInfo, nullptr);
    }
    TQAModule& M = Module();
};

std::u16string BlockText(const LintorChar16* field) {
    return std::u16string(field);
}

TEST_F(DeclareTest, NameAndBlock) {
    EXPECT_EQ(std::u16string(M.GetDeclareName()), u"Spellcheck");
    EXPECT_EQ(M.GetDeclareName(), M.GetDeclareName());

    TDeclareInfoBlock* block = M.GetDeclareInfo();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block, M.GetDeclareInfo());
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(BlockText(reinterpret_cast<const LintorChar16*>(bytes + 2)), u"Spell checker");
    EXPECT_EQ(BlockText(reinterpret_cast<const LintorChar16*>(bytes + 514)),
              u"Spelling, spell check");
    for (int offset = 1026; offset < 1032; ++offset)
        EXPECT_EQ(bytes[offset], 0) << offset;
    EXPECT_EQ(std::memcmp(bytes + 1032, "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 1036, "\xFF\xFF\xFF\xFF", 4), 0);
    // Every unit behind each text's NUL is 0.
    for (int unit = 14; unit < 256; ++unit)
        EXPECT_EQ(block->Title[unit], 0) << unit;
    for (int unit = 22; unit < 256; ++unit)
        EXPECT_EQ(block->Description[unit], 0) << unit;
}

TEST_F(DeclareTest, FunctionIterationAndNames) {
    // The cursor starts at 0, so iteration before GetFirstFunction yields nothing. This test
    // must see the fresh module: it is the only one that moves the cursor before its first call.
    EXPECT_EQ(M.GetNextFunction(), 0);
    EXPECT_EQ(M.GetFirstFunction(), 1);
    EXPECT_EQ(M.GetNextFunction(), 0);
    EXPECT_EQ(M.GetNextFunction(), 0);
    EXPECT_EQ(M.GetFirstFunction(), 1);
    EXPECT_EQ(M.GetNextFunction(), 0);

    EXPECT_STREQ(M.GetFunctionName(1), "German (Germany)");
    EXPECT_EQ(M.GetFunctionName(1), M.GetFunctionName(1));
    for (int32_t index : {0, 2, -1, INT32_MIN, INT32_MAX}) {
        const char* name = M.GetFunctionName(index);
        ASSERT_NE(name, nullptr) << index;
        EXPECT_STREQ(name, "") << index;
    }
}

TEST_F(DeclareTest, InvalidFunctionIndicesDoNothing) {
    const char16_t word[] = u"Hauss";
    for (int32_t index : {0, 2, -1, 1000}) {
        EXPECT_EQ(M.ProcessSegment(index, "a", "b", word, word, 7), 0) << index;
        EXPECT_EQ(M.GetFirstResult(index), nullptr) << index;
        EXPECT_EQ(M.GetNextResult(index), nullptr) << index;
        M.ProcessBegin(index, 0);
        M.ProcessEnd(index);
    }
}

TEST_F(DeclareTest, BadTextsAtTheEntryPointsAreTakenCalmly) {
    M.SetConfigFile(nullptr);
    M.SetConfigFile("");
    M.SetConfigFile("/tmp/some config \xFF.xml"); // malformed 8-bit text
    // Null texts and lone surrogates in a segment of a valid run.
    const char16_t lone[] = {u'H', 0xD800, u'u', u's', 0};
    const char16_t high[] = {0xDBFF, 0};
    M.ProcessBegin(1, 0);
    EXPECT_EQ(M.ProcessSegment(1, nullptr, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(M.ProcessSegment(1, nullptr, nullptr, lone, lone, 2), 0);
    EXPECT_EQ(M.ProcessSegment(1, "\xFF\xFE", "\xC3", nullptr, high, 3), 0);
    M.ProcessEnd(1);
}

// The exported, defined symbols of an ELF shared object.
std::set<std::string> ExportedSymbols(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (data.size() < sizeof(Elf64_Ehdr))
        return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(data.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(data.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const char* strings = data.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(data.data() + sections[i].sh_offset);
        size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t s = 1; s < count; ++s) {
            unsigned char binding = ELF64_ST_BIND(symbols[s].st_info);
            if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                names.insert(strings + symbols[s].st_name);
        }
    }
    return names;
}

TEST(ModuleFileTest, ExportsExactlyTheElevenEntryPoints) {
    EXPECT_EQ(ExportedSymbols(ModulePath),
              (std::set<std::string>{"GetFunctionName", "GetNextResult", "GetFirstResult",
                                     "ProcessSegment", "ProcessEnd", "ProcessBegin",
                                     "SetConfigFile", "GetDeclareInfo", "GetNextFunction",
                                     "GetFirstFunction", "GetDeclareName"}));
}

} // namespace
