// The unknown list and the options frame inside the review window, over a real check run with
// the German dictionary, driven as a user drives them.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "WindowFixture.h"

using namespace WindowTest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Adds list helpers that read selection and focus from the review state by row and translate them
// to words, so expectations survive a change of sort order.
class ListWindow : public ReviewWindow {
protected:
    QTreeView* View() const { return Find<QTreeView>("WordListView"); }
    // Walks the rows from top to bottom, so the result follows the current sort order. Tests that
    // sort in between compare without regard to order.
    std::vector<std::string> SelectedWords() const {
        std::vector<std::string> words;
        for (int row = 0; row < State().UnknownWords.Count(); ++row)
            if (State().WordListRows.Selected(row))
                words.push_back(A(State().UnknownWords.Words(row)->Text));
        return words;
    }
    std::string FocusedWord() const {
        // A negative row means that no word has the focus, and gives an empty string.
        int row = State().WordListRows.FocusedRow();
        return row < 0 ? "" : A(State().UnknownWords.Words(row)->Text);
    }
    // Clicks the middle of a column header. The position is in viewport coordinates, which already
    // allow for scrolling, and the event goes to the viewport because that is the widget receiving
    // the mouse in a scroll area.
    void ClickHeader(int section) {
        QHeaderView* header = View()->header();
        QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                  header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Idle();
    }
    void Click(QWidget* widget) {
        // A check box takes the click on its box.
        QPoint at = qobject_cast<QCheckBox*>(widget) ? QPoint(8, widget->height() / 2)
                                                     : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        Idle();
    }
};

TEST_F(ListWindow, ColumnClicksSortTheListAndKeepSelectionFocusAndInputFocus) {
    Open();
    FocusWordList();
    // A plain click selects one word and Ctrl adds another. The two Ctrl clicks on "quxbar" select
    // it and take it out again, leaving the focus on a word outside the selection, so the two can
    // be checked apart.
    ClickWord("Blorf");
    ClickWord("XQZW", Qt::ControlModifier);
    ClickWord("quxbar", Qt::ControlModifier);
    ClickWord("quxbar", Qt::ControlModifier); // focused, not selected
    ASSERT_THAT(SelectedWords(), UnorderedElementsAre("Blorf", "XQZW"));
    ASSERT_EQ(FocusedWord(), "quxbar");

    struct TStep {
        int Section;
        std::vector<std::string> Order;
    };
    // The second click on section 0 reverses the order. Case is ignored: "quxbar" comes before
    // "XQZW" although "q" has the higher character code.
    const TStep steps[] = {
        {0, {"Blorf", "Blorfs", "quxbar", "XQZW"}},
        {0, {"XQZW", "quxbar", "Blorfs", "Blorf"}},
        {2, {"XQZW", "quxbar", "Blorfs", "Blorf"}},
    };
    for (const TStep& step : steps) {
        ClickHeader(step.Section);
        EXPECT_EQ(Unknown(), step.Order) << step.Section;
        EXPECT_THAT(SelectedWords(), UnorderedElementsAre("Blorf", "XQZW")) << step.Section;
        EXPECT_EQ(FocusedWord(), "quxbar") << step.Section;
        // The view's current row and the row kept in the state have to agree after the rows have
        // moved.
        EXPECT_EQ(View()->currentIndex().row(), State().WordListRows.FocusedRow());
        // The click landed on the header, yet the keyboard must still work in the list.
        EXPECT_EQ(FocusedName(), "WordListView");
    }
    // The instance display still follows the focused word.
    EXPECT_EQ(Find<QLabel>("SegmentCountLabel")->text(), "of 2");
}

TEST_F(ListWindow, TypingInTheListFindsTheWord) {
    Open();
    FocusWordList();
    ClickHeader(0);
    // Lower-case letters find the upper-case word. The jump also moves the selection and the
    // instance display, just as a click would.
    QTest::keyClicks(View(), "xq");
    Idle();
    EXPECT_EQ(FocusedWord(), "XQZW");
    EXPECT_THAT(SelectedWords(), ElementsAre("XQZW"));
    EXPECT_EQ(Find<QLabel>("SegmentCountLabel")->text(), "of 2");
}

TEST_F(ListWindow, OptionsFrameDropsItsEditsWhenTheFocusLeavesAndApplyChecksAgain) {
    Open();
    const QString summary = "Currently Excluding: Words with numbers, Mixed case words in source, "
                            "Segments with source=target";
    EXPECT_EQ(Find<QLabel>("SettingsLabel")->text(), summary);
    Click(Find<QPushButton>("ExpandButton"));
    ASSERT_TRUE(State().OptionsFrame.Expanded);
    EXPECT_EQ(Find<QLabel>("SettingsLabel")->text(), "Editing...");
    // CheckBox4 is bit 3, and checking it brings CheckBox5, bit 4, along with it.
    Click(Find<QCheckBox>("CheckBox4"));
    EXPECT_TRUE(Find<QCheckBox>("CheckBox5")->isChecked());

    // Into the list: the frame closes and its boxes show the options in force again.
    ClickWord("Blorf");
    EXPECT_FALSE(State().OptionsFrame.Expanded);
    // 7 is 1 + 2 + 4, the three options named in the summary. The bits 8 and 16 from the click
    // above are gone.
    EXPECT_EQ(State().OptionsFrame.GetCheckBoxes(), 7);
    EXPECT_EQ(Find<QLabel>("SettingsLabel")->text(), summary);
    EXPECT_EQ(Find<QPushButton>("ExpandButton")->text(), "Exclusions \u25BC");

    // Apply: UPPERCASE words are left out from the new check on.
    Click(Find<QPushButton>("ExpandButton"));
    // The dropped edit must not come back when the frame is opened again.
    EXPECT_FALSE(Find<QCheckBox>("CheckBox4")->isChecked());
    Click(Find<QCheckBox>("CheckBox4"));
    Click(Find<QPushButton>("ApplyButton"));
    EXPECT_FALSE(State().OptionsFrame.Expanded);
    // One click adds both 8 and 16, because the second box follows the first. The summary below
    // still names one option for the pair.
    EXPECT_EQ(State().Options, 7 | 8 | 16);
    // "XQZW" is gone because the check ran again with the new options; the mixed and lower-case
    // words stay.
    EXPECT_THAT(Unknown(), UnorderedElementsAre("quxbar", "Blorf", "Blorfs"));
    // Applying closes the frame and hands the keyboard back to the list.
    EXPECT_EQ(FocusedName(), "WordListView");
    EXPECT_EQ(Find<QLabel>("SettingsLabel")->text(),
              "Currently Excluding: Words with numbers, Mixed case words in source, Segments "
              "with source=target, UPPERCASE words");
}

} // namespace
