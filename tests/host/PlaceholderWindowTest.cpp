// What the review window shows of a segment whose placeholders lintor protected: the
// placeholders as the file writes them, readable, and only the real misspelling listed.
#include <QTest>
#include <QTextEdit>

#include "BilingualFile.h"
#include "CheckText.h"
#include "WindowFixture.h"

namespace {

using namespace Lintor::Host;
using WindowTest::A;

class PlaceholderWindow : public WindowTest::ReviewWindow {};

TEST_F(PlaceholderWindow, SegmentEditsShowThePlaceholdersReadableAndUnchecked) {
    TBilingualSegment segment;
    segment.Source = u"The file %s could not be opened (%lu bytes, {name}).";
    segment.Target = u"Die Datei %s konnte nicht geöfnet werden (%lu Bytes, {name}).";
    segment.Flags = {"c-format", "python-brace-format"};
    PrepareForCheck(segment, {});
    Open(0x0700, {{CheckedSource(segment), CheckedTarget(segment)}});
    EXPECT_EQ(Unknown(), std::vector<std::string>{"geöfnet"});
    ClickWord("geöfnet");
    // Every placeholder keeps its place and its characters, letters in their circled form;
    // none is shown as blanks.
    auto* target = Find<QTextEdit>("TargetSegmentEdit");
    auto* source = Find<QTextEdit>("SourceSegmentEdit");
    EXPECT_EQ(A(target->toPlainText()),
              "Die Datei %ⓢ konnte nicht geöfnet werden (%ⓛⓤ Bytes, {ⓝⓐⓜⓔ}).");
    EXPECT_EQ(A(source->toPlainText()), "The file %ⓢ could not be opened (%ⓛⓤ bytes, {ⓝⓐⓜⓔ}).");
    EXPECT_EQ(target->toPlainText().size(), static_cast<qsizetype>(segment.Target.size()));
}

} // namespace
