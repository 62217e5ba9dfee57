#include <gtest/gtest.h>

#include "plugin/UDeclare.h"

using namespace Lintor;

namespace {

TEST(DeclareInfoTest, LongTextsAreCutAt255UnitsAndStayInTheirField) {
    std::u16string title(300, u'T');
    std::u16string description(300, u'D');
    TDeclareInfo info(u"Name", title, description);
    EXPECT_EQ(std::u16string(info.Info.Title), title.substr(0, 255));
    EXPECT_EQ(info.Info.Title[255], 0);
    EXPECT_EQ(std::u16string(info.Info.Description), description.substr(0, 255));
    EXPECT_EQ(info.Info.Description[255], 0);
    EXPECT_EQ(info.Info.Param1, 0);
    EXPECT_EQ(info.Info.Param2, 0);
}

TEST(DeclareInfoTest, FirstDeclarationIsServedUntilDestroyed) {
    {
        TDeclareInfo first(u"First", u"", u"");
        TDeclareInfo second(u"Second", u"", u"");
        EXPECT_EQ(ServedDeclaration, &first);
        EXPECT_FALSE(second.IsValidFunction(1));
        first.AddFunction("f", nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(first.IsValidFunction(1));
        EXPECT_FALSE(first.IsValidFunction(0));
        EXPECT_FALSE(first.IsValidFunction(2));
        EXPECT_FALSE(first.IsValidFunction(-1));
    }
    EXPECT_EQ(ServedDeclaration, nullptr);
}

TEST(DeclareInfoTest, DefaultConfigFileNamesTheDeclarationAndUser) {
    TDeclareInfo info(u"Spellcheck", u"", u"");
    EXPECT_EQ(info.ConfigFile.rfind(u"LintorPlugin.Spellcheck.", 0), 0u);
    EXPECT_EQ(info.ConfigFile.substr(info.ConfigFile.size() - 4), u".xml");
    EXPECT_GT(info.ConfigFile.size(), std::u16string(u"LintorPlugin.Spellcheck..xml").size());
}

} // namespace
