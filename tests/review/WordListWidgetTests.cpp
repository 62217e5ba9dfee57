// The unknown list as a user meets it: over real check runs with the German dictionary, on
// the offscreen platform, driven by keys and clicks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QToolTip>

#include "WidgetHarness.h"

using namespace WidgetTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

using TSegments = std::vector<std::pair<std::u16string, std::u16string>>;

// Dokumnet three times, the other misspellings once each.
const TSegments GermanSegments = {
    {u"", u"Die Synchronisierung wurde abgeschlosen."},
    {u"", u"Das Dokumnet ist offen und das Dokumnet bleibt offen."},
    {u"", u"Alle Einstelungen wurden zur\u00FCckgesetzt."},
    {u"", u"Die Datei konnte nicht ge\u00F6fnet werden."},
    {u"", u"Speichern Sie das Dokumnet."},
    {u"", u"Der Zeitplan ist verschoben, bitte pr\u00FCfen Sie die Ansicth."},
};

// N segments, each with one word of its own: w000, w001, ...
TSegments NumberedWords(int count) {
    TSegments segments;
    // Padding to five digits makes text order equal to number order for up to 100000 words, so the
    // tests can derive a row from a number: sorted ascending, w00005 is row 5.
    for (int i = 0; i < count; ++i)
        segments.push_back({u"", QString("w%1").arg(i, 5, 10, QChar('0')).toStdU16String()});
    return segments;
}

// The middle of the section keeps the click off the dividers, where a press would begin a resize
// instead of a sort. The x position is in viewport coordinates, so it follows horizontal
// scrolling.
QPoint HeaderPoint(QHeaderView* header, int section) {
    return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                  header->height() / 2);
}

// The click goes to the header's viewport, the child widget that receives a scroll area's mouse
// events. Settling before the return lets callers compare order, selection and focus straight
// away.
void ClickHeader(TListWindow& window, int section) {
    QHeaderView* header = window.List->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      HeaderPoint(header, section));
    Settle();
}

// Forces a fresh drawing and returns it as pixels. WordCentre relies on the side effect: the word
// rectangles in ViewState() are recorded while the rows are drawn, so they are current after this
// call.
QImage Picture(TListWindow& window) {
    window.List->viewport()->update();
    Settle();
    return window.List->viewport()->grab().toImage();
}

// How many pixels of the colour lie within Rect of the picture.
// How many pixels within Rect of the picture are clearly of the colour (pure red or blue,
// smoothed text included).
int CountColor(const QImage& image, const QRect& rect, const QColor& color) {
    // The gap between 100 and 150 leaves blended edge pixels out: (255, 90, 90) counts as red,
    // (255, 128, 128) counts as neither colour.
    auto strong = [](int channel) { return channel >= 150; };
    auto weak = [](int channel) { return channel <= 100; };
    int count = 0;
    // Clipping keeps pixelColor within the image. When nothing overlaps, bottom lies above top,
    // the loops do not run and the count is 0.
    QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QColor pixel = image.pixelColor(x, y);
            bool red = strong(pixel.red()) && weak(pixel.green()) && weak(pixel.blue());
            bool blue = strong(pixel.blue()) && weak(pixel.red()) && weak(pixel.green());
            // The argument only chooses which of the two tests counts; a colour other than pure
            // red or pure blue gives 0.
            if ((color == QColor(Qt::red) && red) || (color == QColor(Qt::blue) && blue))
                ++count;
        }
    return count;
}

// Checks the state and the toolkit side by side: words, focus and selection must agree between
// State and the Qt model, current index and selection model. Dokumnet at the front also proves the
// sort, because abgeschlosen comes earlier in the text.
TEST(WordListView, OpensWithTheWordsAndTheFirstRowFocused) {
    TListWindow window(GermanSegments);
    window.Open();
    // A new run in false-alarms mode lists the most frequent word first.
    ASSERT_EQ(window.Words().front(), "Dokumnet");
    EXPECT_EQ(window.Words().size(), 5u);
    QAbstractItemModel* rows = window.List->model();
    EXPECT_EQ(rows->rowCount(), 5);
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), "Word");
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), "Instances");
    EXPECT_EQ(rows->headerData(2, Qt::Horizontal).toString(), "Sample");
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "Dokumnet");
    EXPECT_EQ(rows->data(rows->index(0, 1)).toString(), "3");
    EXPECT_EQ(window.Focused(), "Dokumnet");
    EXPECT_THAT(window.Selected(), ElementsAre("Dokumnet"));
    EXPECT_EQ(window.List->currentIndex().row(), 0);
    EXPECT_TRUE(window.List->selectionModel()->isRowSelected(0));
    // Only the first two columns have a fixed starting width; the Sample column takes what is left
    // and is checked in a test of its own.
    EXPECT_EQ(window.List->columnWidth(0), 100);
    EXPECT_EQ(window.List->columnWidth(1), 68);
    EXPECT_EQ(window.State.ActiveList, Lintor::TReviewList::WordListView);
}

// Each step builds on the selection left by the one before, so the order of the keys and clicks
// matters. Words are read from the list by row, which keeps the test independent of how the four
// words with equal counts are ordered.
TEST(WordListView, KeysAndClicksSelectInTheState) {
    TListWindow window(GermanSegments);
    window.Open();
    QTest::keyClick(window.List, Qt::Key_Down);
    Settle();
    EXPECT_EQ(window.Focused(), window.Words()[1]);
    EXPECT_THAT(window.Selected(), ElementsAre(window.Words()[1]));

    // Shift extends the range from row 1, where the plain Down key put the anchor, to row 2; row 0
    // stays unselected.
    QTest::keyClick(window.List, Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(window.Focused(), window.Words()[2]);
    EXPECT_THAT(window.Selected(), ElementsAre(window.Words()[1], window.Words()[2]));

    // Ctrl adds row 4 without dropping rows 1 and 2 and takes the focus along, leaving a selection
    // with a gap at row 3.
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      window.Cell(4, 0));
    Settle();
    EXPECT_EQ(window.Focused(), window.Words()[4]);
    EXPECT_THAT(window.Selected(),
                ElementsAre(window.Words()[1], window.Words()[2], window.Words()[4]));

    QTest::keyClick(window.List, Qt::Key_A, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(window.Selected().size(), 5u);

    // A click in the Sample column counts for the whole row, and without a modifier it replaces
    // the selection of all five words.
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::NoModifier, window.Cell(3, 2));
    Settle();
    EXPECT_THAT(window.Selected(), ElementsAre(window.Words()[3]));
}

TEST(WordListView, EnterAndDoubleClickMoveTheSelectedWords) {
    TListWindow window(GermanSegments);
    window.Open();
    QTest::keyClick(window.List, Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    // The words are kept by name because their rows are gone once Enter has moved them.
    std::vector<std::string> moved = window.Selected();
    ASSERT_EQ(moved.size(), 2u);
    QTest::keyClick(window.List, Qt::Key_Return);
    Settle();
    // Compared without order, since the excluded list need not keep the order of the unknown list.
    EXPECT_THAT(window.Excluded(), UnorderedElementsAre(moved[0], moved[1]));
    EXPECT_EQ(window.List->model()->rowCount(), 3);
    // The focus passed to the word that followed; the toolkit shows the same.
    EXPECT_EQ(window.List->currentIndex().row(), window.State.WordListRows.FocusedRow());
    EXPECT_THAT(window.Selected(), ElementsAre(window.Focused()));
    EXPECT_TRUE(window.List->hasFocus());

    // Two of five words have left, so row 2 is now the last row, and its word is the one the
    // double click must take away.
    std::string last = window.Words().back();
    QTest::mouseDClick(window.List->viewport(), Qt::LeftButton, Qt::NoModifier, window.Cell(2, 0));
    Settle();
    EXPECT_EQ(window.Excluded().size(), 3u);
    // Row() gives -1 for a word that is no longer listed.
    EXPECT_EQ(window.Row(last), -1);

    // The keypad's Enter is a different key code from Return and needs its own check. The count
    // rises by exactly one, which also shows that a single word was selected again after the
    // double click.
    QTest::keyClick(window.List, Qt::Key_Enter, Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(window.Excluded().size(), 4u);
}

TEST(WordListView, ColumnClicksSortAndKeepSelectionFocusAndInputFocus) {
    TListWindow window(GermanSegments);
    window.Open();
    // Select two words, the focus on a third one.
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::NoModifier, window.Cell(1, 0));
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      window.Cell(3, 0));
    // The first Ctrl click adds row 2 to the selection and the second takes it out again, but the
    // focus stays there. The result is rows 1 and 3 selected with the focus on an unselected row.
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      window.Cell(2, 0));
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      window.Cell(2, 0));
    Settle();
    // Sorting changes the rows, so selection and focus are remembered as words and looked up again
    // after every click.
    std::vector<std::string> selected = window.Selected();
    std::string focused = window.Focused();
    ASSERT_EQ(selected.size(), 2u);
    ASSERT_EQ(focused, window.Words()[2]);

    struct TStep {
        int Section;
        std::vector<std::string> Order;
    };
    // The first click on Word sorts ascending because the list was sorted by instances before; the
    // second reverses it, and a click on Sample leaves the order alone. Case does not decide:
    // abgeschlosen stands before Ansicth because b comes before n.
    const TStep steps[] = {
        {0, {"abgeschlosen", "Ansicth", "Dokumnet", "Einstelungen", "ge\u00F6fnet"}},
        {0, {"ge\u00F6fnet", "Einstelungen", "Dokumnet", "Ansicth", "abgeschlosen"}},
        {2, {"ge\u00F6fnet", "Einstelungen", "Dokumnet", "Ansicth", "abgeschlosen"}},
    };
    for (const TStep& step : steps) {
        ClickHeader(window, step.Section);
        EXPECT_EQ(window.Words(), step.Order) << step.Section;
        EXPECT_THAT(window.Selected(), UnorderedElementsAre(selected[0], selected[1]));
        EXPECT_EQ(window.Focused(), focused);
        EXPECT_EQ(window.List->currentIndex().row(), window.Row(focused));
        EXPECT_TRUE(window.List->hasFocus());
    }
    // Changing from Word to Instances starts ascending, so the only word with three instances goes
    // to the end. SortColumn counts from 1, hence header section 1 gives 2.
    ClickHeader(window, 1);
    EXPECT_EQ(window.Words().back(), "Dokumnet"); // by instances, ascending
    EXPECT_EQ(window.State.SortColumn, 2);
    EXPECT_FALSE(window.State.SortDescending);
}

TEST(WordListView, ColumnClickScrollsTheFocusedWordIntoView) {
    TListWindow window(NumberedWords(300), std::make_shared<TWordSpeller>());
    window.Open();
    ClickHeader(window, 0); // w000 ... w299
    ASSERT_EQ(window.Words().front(), "w00000");
    // The focus is set through the toolkit rather than the state; the assertion after it makes
    // sure the state has followed before the sort is tried.
    window.List->setCurrentIndex(window.List->model()->index(5, 0));
    Settle();
    ASSERT_EQ(window.Focused(), "w00005");
    ClickHeader(window, 0); // descending: w005 is now near the end
    // Descending order mirrors the rows: 300 words put w00005 at 299 - 5 = 294, far below the
    // first page, so the list has to scroll to show it.
    int row = window.Row("w00005");
    ASSERT_EQ(row, 294);
    // visualRect is relative to the viewport, so a row scrolled out of sight has a rectangle
    // outside it. Touching the viewport is enough here; the row need not be wholly visible.
    QRect shown = window.List->visualRect(window.List->model()->index(row, 0));
    EXPECT_TRUE(shown.intersects(window.List->viewport()->rect()));
    EXPECT_EQ(window.List->currentIndex().row(), row);
}

TEST(WordListView, TypingFindsTheWordOrTheCount) {
    TListWindow window(GermanSegments);
    window.Open();
    ClickHeader(window, 0); // by word
    // Lower-case typing finds the capitalised word, as the search compares prefixes without regard
    // to the case of A to Z.
    QTest::keyClicks(window.List, "ei");
    Settle();
    EXPECT_EQ(window.Focused(), "Einstelungen");
    EXPECT_THAT(window.Selected(), ElementsAre("Einstelungen"));

    ClickHeader(window, 1); // by instances: the whole count is compared
    // Keys typed within the input interval are joined into one search text. Without the pause the
    // next key would make "ei3", which matches no count.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(window.List, "3");
    Settle();
    EXPECT_EQ(window.Focused(), "Dokumnet");
}

TEST(WordListView, DrawsTheSortShadeAndTheHighlightedWord) {
    TListWindow window(GermanSegments);
    window.Open();
    ClickHeader(window, 0); // by word; row 0 stays the focused and selected one
    int row = window.Row("abgeschlosen");
    // The focus and the selection went with Dokumnet when the list was sorted, so row 0 is an
    // ordinary row. That is needed here, because selected or focused rows take the highlight
    // colours in place of the sort shade.
    ASSERT_EQ(row, 0);
    ASSERT_FALSE(window.State.WordListRows.Selected(row));
    ASSERT_NE(window.State.WordListRows.FocusedRow(), row);

    const QPalette colors = window.List->palette();
    QRect word = window.List->visualRect(window.List->model()->index(row, 0));
    QRect count = window.List->visualRect(window.List->model()->index(row, 1));
    QRect sample = window.List->visualRect(window.List->model()->index(row, 2));
    QImage image = Picture(window);
    // One pixel in from the left edge lies ahead of the text and shows the bare background: the
    // tip colour for the sorted Word column, the normal base colour for Instances.
    EXPECT_EQ(image.pixelColor(word.left() + 1, word.center().y()).rgb(),
              colors.color(QPalette::ToolTipBase).rgb());
    EXPECT_EQ(image.pixelColor(count.left() + 1, count.center().y()).rgb(),
              colors.color(QPalette::Base).rgb());
    EXPECT_EQ(CountColor(image, word, Qt::blue), 0);

    // The highlighted word is red and its rectangle is where it was drawn.
    int slot = row - window.List->TopRow();
    // The table is indexed by the position on screen, not by the row in the list, so the top row
    // has to be subtracted.
    const auto& rect = window.List->ViewState().WordRects[slot];
    EXPECT_EQ(rect.Row, row);
    // Built from two corner points because the recorded right and bottom edges still belong to the
    // word.
    QRect drawn(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom));
    EXPECT_TRUE(sample.contains(drawn.center()));
    EXPECT_GT(CountColor(image, drawn, Qt::red), 0);
    // Equal counts mean that no red lies in the sample outside the recorded rectangle, so just the
    // one word is highlighted.
    EXPECT_EQ(CountColor(image, sample, Qt::red), CountColor(image, drawn, Qt::red));

    // On a display of few colours the shaded column is written in blue.
    window.List->ColorDepth = 8;
    image = Picture(window);
    EXPECT_GT(CountColor(image, word, Qt::blue), 0);
    EXPECT_EQ(CountColor(image, count, Qt::blue), 0);
    // Sorting by instances moves the shade to the other column. Row 0 stays an ordinary row, since
    // Dokumnet with its three instances goes last, and its word must lose the blue.
    ClickHeader(window, 1);
    image = Picture(window);
    word = window.List->visualRect(window.List->model()->index(row, 0));
    EXPECT_EQ(CountColor(image, word, Qt::blue), 0);
}

TEST(WordListView, SampleFollowsTheInstanceCounterOnTheFocusedRow) {
    // In the second instance the word is only the front of a longer word: not highlighted.
    auto speller = std::make_shared<TWordSpeller>();
    speller->Reported = "Xyzzy";
    TListWindow window({{u"", u"Das Xyzzy ist da."}, {u"", u"Ein Xyzzyhaus fehlt."}}, speller);
    window.Open();
    // Both segments must be gathered under one word, otherwise there would be no second instance
    // to step to.
    ASSERT_EQ(window.Words().size(), 1u);
    QRect sample = window.List->visualRect(window.List->model()->index(0, 2));
    ASSERT_EQ(window.State.InstancePosition, 1);
    EXPECT_GT(CountColor(Picture(window), sample, Qt::red), 0);
    // Remembered before the position changes, because redrawing without a highlight drops the
    // rectangle.
    QPoint old(window.List->ViewState().WordRects[0].Left + 2, sample.center().y());
    // Position 2 makes the second segment the sample of the focused row. Xyzzy is only the front
    // of Xyzzyhaus there, so the sample is drawn without red.
    window.State.SetInstancePosition(2);
    Settle(); // the idle update repaints for the new position
    QImage image = window.List->viewport()->grab().toImage();
    EXPECT_EQ(CountColor(image, sample, Qt::red), 0);
    // Nor does the word's old rectangle arm the tip any longer.
    QTest::mouseMove(window.List->viewport(), old);
    EXPECT_EQ(window.List->ViewState().TipState, 0);
}

// The tip asked for where the pointer rests.
QString TipAt(TListWindow& window, QPoint at) {
    // The move has to come first: it arms the tip when the point lies in a recorded word
    // rectangle, and the help event then asks for the text. Sending that event directly avoids
    // waiting for the hover delay.
    QTest::mouseMove(window.List->viewport(), at);
    QHelpEvent help(QEvent::ToolTip, at, window.List->viewport()->mapToGlobal(at));
    QApplication::sendEvent(window.List->viewport(), &help);
    // A tip that is taken away fades out; one that is shown stays for three seconds.
    QTest::qWait(350);
    // An empty string stands for no visible tip, so callers can check presence and text with one
    // comparison.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The row must be on screen and have a highlighted word, since its rectangle is looked up by
// screen position after a fresh drawing.
QPoint WordCentre(TListWindow& window, int row) {
    Picture(window);
    const auto& rect = window.List->ViewState().WordRects[row - window.List->TopRow()];
    return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
}

TEST(WordListView, TipListsTheSuggestionsWhileThePointerIsOnTheWord) {
    TListWindow window(GermanSegments);
    window.Open();
    int row = window.Row("Dokumnet");
    QString tip = TipAt(window, WordCentre(window, row));
    EXPECT_TRUE(tip.startsWith("Suggestions for \"Dokumnet\":\n")) << tip.toStdString();
    EXPECT_TRUE(tip.split('\n').contains("Dokument")) << tip.toStdString();
    // The heading is skipped because it contains blanks itself; each line after it must be a
    // single word.
    for (const QString& line : tip.split('\n').mid(1))
        EXPECT_FALSE(line.contains(' ')) << line.toStdString();

    // Away from the word there is none.
    QPoint beside(window.Cell(row, 0));
    // The point lies in the Word column, while the rectangle that arms the tip surrounds the
    // highlighted word in the Sample column.
    EXPECT_EQ(TipAt(window, beside), "");
    EXPECT_EQ(window.List->ViewState().TipState, 0);

    // Three seconds after it appeared it is gone until the pointer comes back.
    QPoint on = WordCentre(window, row);
    EXPECT_NE(TipAt(window, on), "");
    // The window takes its time from Now, so the test moves the clock instead of waiting. Exactly
    // 3000 milliseconds is the first moment at which the tip has expired.
    window.Now += 3000;
    EXPECT_EQ(TipAt(window, on), "");
    // One pixel of movement is needed to arm the tip again, as a move to the same position is
    // ignored.
    EXPECT_EQ(TipAt(window, on + QPoint(1, 0)).left(15), "Suggestions for");
}

TEST(WordListView, TipOfTheGermanDictionaryLeavesOutSuggestionsWithABlank) {
    TListWindow window({{u"", u"Qxqxqxqx kommt."}, {u"", u"Ich glaube dasist falsch."}});
    window.Open();
    ClickHeader(window, 0); // dasist, Qxqxqxqx
    ASSERT_THAT(window.Words(), ElementsAre("dasist", "Qxqxqxqx"));
    QString tip = TipAt(window, WordCentre(window, 0));
    EXPECT_TRUE(tip.startsWith("Suggestions for \"dasist\":\n")) << tip.toStdString();
    // A blank is what rules a suggestion out, not its being made of two parts: "das ist" is
    // dropped while "das-ist" stays.
    EXPECT_FALSE(tip.split('\n').contains("das ist")) << tip.toStdString();
    EXPECT_TRUE(tip.split('\n').contains("das-ist")) << tip.toStdString();
    EXPECT_EQ(TipAt(window, WordCentre(window, 1)), "No suggestions for \"Qxqxqxqx\"");
}

TEST(WordListView, TipWithoutUsableSuggestions) {
    struct TCase {
        Lintor::TStringArray Suggestions;
    };
    // An empty answer and an answer in which each suggestion contains a blank must end in the same
    // text, not in a heading with nothing below it.
    const TCase cases[] = {{{}}, {{u"zwei Worte", u"drei kleine Worte"}}};
    for (const TCase& c : cases) {
        auto speller = std::make_shared<TWordSpeller>();
        speller->Suggestions = c.Suggestions;
        TListWindow window({{u"", u"Qzx"}}, speller);
        window.Open();
        EXPECT_EQ(TipAt(window, WordCentre(window, 0)), "No suggestions for \"Qzx\"");
    }
}

TEST(WordListView, SampleColumnTakesTheRestAndColumnsKeepTheirMinimum) {
    TListWindow window(GermanSegments);
    window.Open();
    // Computed anew at each call, so it follows both the size of the window and the current widths
    // of the first two columns.
    auto rest = [&window] {
        return window.List->viewport()->width() - window.List->columnWidth(0) -
               window.List->columnWidth(1);
    };
    EXPECT_EQ(window.List->columnWidth(2), rest());
    window.Window.resize(800, 400);
    Settle();
    EXPECT_EQ(window.List->columnWidth(2), rest());

    // Dragging the Word divider far to the left stops at 60 pixels; Sample follows on release.
    QHeaderView* header = window.List->header();
    // The last pixel of the Word section is where the header takes a press as a grab of the
    // divider. Dragging 90 pixels left would give 100 - 90 = 10, so the limit of 60 has to step
    // in.
    QPoint divider(header->sectionViewportPosition(1) - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, divider);
    QTest::mouseMove(header->viewport(), divider - QPoint(90, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        divider - QPoint(90, 0));
    Settle();
    EXPECT_EQ(window.List->columnWidth(0), 60);
    EXPECT_EQ(window.List->columnWidth(2), rest());

    // Narrower than the first two columns: the Sample column is empty, not negative.
    window.List->header()->resizeSection(1, 900);
    // The section was resized by code, without a mouse release, so the state is told directly.
    // With 60 + 900 pixels taken in a window 800 wide the remainder is negative and must become 0.
    window.State.WordListViewColumnsResized();
    Settle();
    EXPECT_EQ(window.List->columnWidth(2), 0);
}

TEST(WordListView, FocusMakesItTheActiveListWhileItHasTheFocus) {
    TListWindow window(GermanSegments);
    window.Open();
    EXPECT_EQ(window.State.ListWithFocus, Lintor::TReviewList::WordListView);
    QTest::mouseClick(window.Other, Qt::LeftButton);
    Settle();
    EXPECT_EQ(window.State.ListWithFocus, Lintor::TReviewList::None);
    EXPECT_EQ(window.State.ActiveList, Lintor::TReviewList::WordListView); // stays
    // Set to the other list by hand, so that the final check can only hold if gaining the focus
    // really changes ActiveList back.
    window.State.ActiveList = Lintor::TReviewList::ExcludedListBox;
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, Qt::NoModifier, window.Cell(1, 0));
    Settle();
    EXPECT_EQ(window.State.ListWithFocus, Lintor::TReviewList::WordListView);
    EXPECT_EQ(window.State.ActiveList, Lintor::TReviewList::WordListView);
}

TEST(WordListView, ManyWordsOpenSortAndScroll) {
    TListWindow window(NumberedWords(1000 * 20), std::make_shared<TWordSpeller>());
    window.Open();
    EXPECT_EQ(window.List->model()->rowCount(), 20000);
    // Sorting by word puts the highest number last, which is why End must reach w19999.
    ClickHeader(window, 0);
    QTest::keyClick(window.List, Qt::Key_End);
    Settle();
    EXPECT_EQ(window.Focused(), "w19999");
    QTest::keyClick(window.List, Qt::Key_PageUp);
    Settle();
    // How far a page reaches depends on the height of the list, so only the direction is checked.
    // The selection must have moved along with the focus and still be a single word.
    EXPECT_LT(window.State.WordListRows.FocusedRow(), 19999);
    EXPECT_THAT(window.Selected(), ElementsAre(window.Focused()));
}

} // namespace
