// What the review window shows of a segment whose placeholders lintor protected: the text as
// the file writes it, and only the real misspelling listed.
#include <QTest>
#include <QTextEdit>

#include "BilingualFile.h"
#include "CheckText.h"
#include "WindowFixture.h"

namespace {

using namespace Lintor::Host;
using WindowTest::A;

class PlaceholderWindow : public WindowTest::ReviewWindow {};

// The shown text without the units that draw nothing (word joiner, soft hyphen).
std::string Visible(const QString& shown) {
    QString visible = shown;
    visible.remove(QChar(0x2060)).remove(QChar(0x00AD));
    return A(visible);
}

TEST_F(PlaceholderWindow, SegmentEditsShowThePlaceholdersAsTheFileWritesThem) {
    TBilingualFile file;
    file.SetFlags(file.AddSegment(
                      "", 1, "The file %s could not be opened (%lu bytes, {name}, %1$sNumber).",
                      "Die Datei %s konnte nicht geöfnet werden (%lu Bytes, {name}, %1$sNummer)."),
                  {"c-format", "python-brace-format"});
    TSegmentTexts segment;
    PrepareForCheck(file, file.Segments[0], {}, segment);
    Open(0x0700, {{CheckedSource(segment), CheckedTarget(segment)}});
    EXPECT_EQ(Unknown(), std::vector<std::string>{"geöfnet"});
    ClickWord("geöfnet");
    auto* target = Find<QTextEdit>("TargetSegmentEdit");
    auto* source = Find<QTextEdit>("SourceSegmentEdit");
    EXPECT_EQ(Visible(target->toPlainText()), A(segment.Target));
    EXPECT_EQ(Visible(source->toPlainText()), A(segment.Source));
    EXPECT_EQ(A(target->toPlainText()).find("  "), std::string::npos)
        << "no blanks for a placeholder";
}

} // namespace
