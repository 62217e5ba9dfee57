// The review window's frame, lists, actions, menus and instance display, driven as a user
// drives them over a real check run.
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include "WindowFixture.h"
#include "engine/USpellerSpanish.h"

using namespace WindowTest;
using Lintor::TReviewAction;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Reads what the box displays and not value(), so the tests judge the number the user sees.
QString SpinText(QSpinBox* box) {
    return box->text();
}

// Document positions of the characters drawn bold and red.
std::vector<int> Highlighted(QTextEdit* edit) {
    // Qt cuts a block into fragments of one character format each. Listing single positions
    // instead of fragments keeps the result the same however Qt cuts a marked word, and walking
    // the blocks in order leaves the positions ascending.
    std::vector<int> positions;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.fontWeight() == QFont::Bold && format.foreground().color() == Qt::red)
                for (int i = 0; i < fragment.length(); ++i)
                    positions.push_back(fragment.position() + i);
        }
    return positions;
}

// Presses Tab until the widget named Name has the focus, as a user does; false when the
// focus went round without reaching it.
bool TabTo(const char* name) {
    // The name is checked before Tab is pressed, so a widget that already has the focus is
    // accepted without moving. The bound of 30 presses ends the search when the name is not in the
    // tab order.
    for (int i = 0; i < 30; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->objectName() == name)
            return true;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

// Does what opens the About box, and closes the box once it shows, since it runs a loop of
// its own; true when it showed.
template <typename TOpen> bool AboutBoxShownBy(TOpen open) {
    bool shown = false;
    QTimer poll;
    // open() does not return while the box runs its loop, so the box has to be closed from inside
    // that loop. The timer is started beforehand, fires there every 20 ms, and closing the box
    // lets open() return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "TBaseAboutDialog" && window->isVisible()) {
                shown = true;
                window->close();
                poll.stop();
            }
    });
    poll.start(20);
    open();
    // When no box appeared the timer is still running; it must not close a box that opens later.
    poll.stop();
    return shown;
}

} // namespace

TEST_F(ReviewWindow, OpensTitledAtEightyPercentWithTheFirstRowSelected) {
    Open();
    EXPECT_EQ(A(Dialog->windowTitle()), "Kelvo Lintor Spell Checker (German-Germany)");
    // The share is taken of the whole virtual desktop, all screens together, and measured with the
    // window frame. Integer division cuts it: a width of 1024 gives 819.
    QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(Dialog->frameGeometry().width(), desktop.width() * 8 / 10);
    EXPECT_EQ(Dialog->frameGeometry().height(), desktop.height() * 8 / 10);
    EXPECT_EQ(Dialog->minimumSize(), QSize(540, 360));
    EXPECT_EQ(FocusedName(), "WordListView");
    // False-alarms mode sorts by instances, most first.
    std::vector<std::string> unknown = Unknown();
    // Only the top of the order is certain. The sort compares instance counts, so words that tie
    // may come in either order, and the last two are compared without one.
    ASSERT_EQ(unknown.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(unknown.begin() + 2, unknown.end()),
                UnorderedElementsAre("Blorf", "Blorfs"));
    auto* view = Find<QTreeView>("WordListView");
    QModelIndexList selected = view->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 0);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(A(Find<QLabel>("ExcludedLabel")->text()), "&False Alarms");
    EXPECT_EQ(A(Find<QLabel>("SegmentCountLabel")->text()), "of 2");
    EXPECT_EQ(SpinText(Find<QSpinBox>("CurrentSegmentEdit")), "1");
    // The run is timed with the real clock here, so only the start of the status text can be
    // foretold.
    EXPECT_THAT(A(Find<QLabel>("StatusPanel")->text()), ::testing::StartsWith("Elapsed Time"));
    EXPECT_FALSE(Find<QProgressBar>("MainProgressBar")->isVisible());
}

TEST_F(ReviewWindow, ButtonsMoveTheSelectionAcrossAndBack) {
    Open();
    ClickWord("Blorf");
    QTest::mouseClick(Find<QPushButton>("DiscardButton"), Qt::LeftButton);
    Idle();
    EXPECT_THAT(Excluded(), ElementsAre("Blorf"));
    EXPECT_EQ(Unknown().size(), 3u);
    EXPECT_EQ(FocusedName(), "WordListView") << "the focus goes back to the list";

    // The way back starts from a selection in the other list. Afterwards the focus belongs to the
    // excluded list, where the user was working, even though the move has just emptied it.
    ClickExcluded("Blorf");
    QTest::mouseClick(Find<QPushButton>("AcceptButton"), Qt::LeftButton);
    Idle();
    EXPECT_THAT(Excluded(), IsEmpty());
    EXPECT_EQ(Unknown().size(), 4u);
    EXPECT_EQ(FocusedName(), "ExcludedListBox");
    EXPECT_FALSE(Find<QPushButton>("AcceptButton")->isEnabled()) << "nothing left to accept";
}

TEST_F(ReviewWindow, DoubleClicksEnterAndControlArrowsMoveWords) {
    Open();
    FocusWordList();
    ClickWord("Blorfs");
    Key(Find<QTreeView>("WordListView"), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_THAT(Excluded(), ElementsAre("Blorfs"));

    ClickWord("Blorf");
    Key(Find<QTreeView>("WordListView"), Qt::Key_Return);
    // Blorf was moved second and still comes first: the excluded list is kept in word order and
    // not in order of arrival.
    EXPECT_THAT(Excluded(), ElementsAre("Blorf", "Blorfs"));
    EXPECT_TRUE(Dialog->isVisible()) << "Enter in a list moves words and does not close";

    // Ctrl+Left works from either list.
    ClickExcluded("Blorf");
    Key(Find<QListView>("ExcludedListBox"), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_THAT(Excluded(), ElementsAre("Blorfs"));

    ClickExcluded("Blorfs", Qt::NoModifier, true);
    EXPECT_THAT(Excluded(), IsEmpty());

    FocusWordList();
    ClickWord("Blorf");
    Key(Find<QTreeView>("WordListView"), Qt::Key_Right, Qt::ControlModifier);
    // No row is clicked before Enter. The word just moved over has to be the selection of the
    // excluded list already, or Enter would have nothing to take back.
    FocusExcludedList();
    Key(Find<QListView>("ExcludedListBox"), Qt::Key_Return);
    EXPECT_THAT(Excluded(), IsEmpty());
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(ReviewWindow, CategoryMovesFromTheDropDownButtons) {
    Open();
    // A category move goes by the spelling of the words and not by the selection, so XQZW moves
    // although no test step selected it.
    PickFromButtonMenu("DiscardMenuButton", "DiscardPopup", "UPPERCASE Words");
    EXPECT_THAT(Excluded(), ElementsAre("XQZW"));
    PickFromButtonMenu("DiscardMenuButton", "DiscardPopup", "All Words");
    EXPECT_THAT(Unknown(), IsEmpty());
    EXPECT_EQ(Excluded().size(), 4u);
    EXPECT_FALSE(Find<QPushButton>("DiscardMenuButton")->isEnabled()) << "no rows left";

    // The same category works in the other direction: of the four excluded words only XQZW
    // returns, and \"All Words\" then fetches the remaining three.
    PickFromButtonMenu("AcceptMenuButton", "AcceptPopup", "UPPERCASE Words");
    EXPECT_THAT(Unknown(), ElementsAre("XQZW"));
    PickFromButtonMenu("AcceptMenuButton", "AcceptPopup", "All Words");
    EXPECT_THAT(Excluded(), IsEmpty());
    EXPECT_EQ(Unknown().size(), 4u);
}

TEST_F(ReviewWindow, ModeChangeSwapsTheListsAndTheCaptionsOfBothPopups) {
    Open();
    auto* wordPopup = Find<QMenu>("WordListPopup");
    auto* excludedPopup = Find<QMenu>("ExcludedPopup");
    auto* discardPopup = Find<QMenu>("DiscardPopup");
    // A window started in false-alarms mode keeps the designed captions.
    EXPECT_THAT(Captions(wordPopup),
                ElementsAre("Selected Words", "All Words", "Discard", "-", "Previous Instance",
                            "Next Instance", "-", "Export", "Settings"));
    EXPECT_THAT(Captions(excludedPopup),
                ElementsAre("Selected Words", "All Words", "Accept", "-", "Previous Instance",
                            "Next Instance", "-", "Export", "Settings"));

    ClickWord("Blorf");
    Key(Find<QTreeView>("WordListView"), Qt::Key_Right, Qt::ControlModifier);
    // Changing the mode turns the question round, so the two lists change places: the one false
    // alarm becomes the only word not confirmed, and the three words left as unknown become the
    // confirmed misspellings. No word is lost, 1 + 3 being the four found.
    Key(Dialog.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(State().WorkingMode, Lintor::MisspellingsMode);
    EXPECT_THAT(Unknown(), ElementsAre("Blorf"));
    EXPECT_EQ(Excluded().size(), 3u);
    EXPECT_EQ(A(Find<QLabel>("ExcludedLabel")->text()), "Real &Misspellings");
    EXPECT_THAT(Captions(wordPopup),
                ElementsAre("Confirm Selected Words", "Confirm All Words", "-", "Previous Instance",
                            "Next Instance", "-", "Export", "Settings"));
    EXPECT_THAT(Captions(excludedPopup),
                ElementsAre("Unconfirm Selected Words", "Unconfirm All Words", "Unconfirm", "-",
                            "Previous Instance", "Next Instance", "-", "Export", "Settings"));
    // The three category entries are gone in this mode, which leaves the separator last in the
    // menu.
    EXPECT_THAT(Captions(discardPopup), ElementsAre("Selected Words", "All Words", "-"));
    // The separator is drawn, though nothing follows it.
    discardPopup->popup(Dialog->mapToGlobal(QPoint(10, 10)));
    Idle();
    QAction* separator = discardPopup->actions()[2];
    ASSERT_TRUE(separator->isSeparator());
    // By default a QMenu collapses a separator at its end and gives it an empty rectangle. The
    // menu has to be open for this check, as the rectangles belong to its layout on screen.
    EXPECT_FALSE(discardPopup->actionGeometry(separator).isEmpty());
    discardPopup->close();
    Idle();
    QMenu* unconfirm = nullptr;
    // The text alone is not enough to find the submenu; the entry must also carry a menu, whose
    // own captions are checked next.
    for (QAction* action : excludedPopup->actions())
        if (action->menu() && action->text() == "Unconfirm")
            unconfirm = action->menu();
    ASSERT_NE(unconfirm, nullptr);
    EXPECT_THAT(Captions(unconfirm),
                ElementsAre("UPPERCASE Words", "UPPERCASE Words also in Source", "Abbreviations"));

    Key(Dialog.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(State().WorkingMode, Lintor::FalseAlarmsMode);
    EXPECT_THAT(Excluded(), ElementsAre("Blorf"));
    EXPECT_EQ(A(Find<QLabel>("ExcludedLabel")->text()), "&False Alarms");
    // Going back does not bring the designed captions back. The entry that read \"Selected Words\"
    // when the window opened now reads \"Discard Selected Words\", because a mode change writes
    // the captions anew. The category entries do return.
    EXPECT_THAT(Captions(wordPopup),
                ElementsAre("Discard Selected Words", "Discard All Words", "Discard", "-",
                            "Previous Instance", "Next Instance", "-", "Export", "Settings"));
    EXPECT_THAT(Captions(excludedPopup),
                ElementsAre("Accept Selected Words", "Accept All Words", "Accept", "-",
                            "Previous Instance", "Next Instance", "-", "Export", "Settings"));
    EXPECT_THAT(Captions(discardPopup),
                ElementsAre("Selected Words", "All Words", "-", "UPPERCASE Words",
                            "UPPERCASE Words also in Source", "Abbreviations"));
}

TEST_F(ReviewWindow, ExcludedLabelTakesTheShortCaptionWhenTheLongOneIsTooWide) {
    Open(0x0701);
    auto* label = Find<QLabel>("ExcludedLabel");
    auto* box = Find<QListView>("ExcludedListBox");
    EXPECT_EQ(A(label->text()), "Real &Misspellings");
    EXPECT_LE(label->width(), box->width());
    // Larger fonts make the long caption wider than the list box.
    for (int i = 0; i < 4; ++i)
        Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    // Whether the long caption fits depends on the fonts of the machine, so the test measures it
    // instead of expecting one outcome. With TextShowMnemonic the ampersand is an underline and
    // adds no width; counting it could choose the wrong caption near the limit.
    QFontMetrics metrics(label->font());
    bool fits = metrics.size(Qt::TextShowMnemonic, "Real &Misspellings").width() <= box->width();
    EXPECT_EQ(A(label->text()), fits ? "Real &Misspellings" : "&Misspellings");
}

TEST_F(ReviewWindow, FontStaysWithinEightToFourteenPointsAndIsTenAgainOnActivation) {
    Open();
    EXPECT_EQ(Dialog->font().pointSize(), 10) << "activation sets 10 points";
    QAction* enlarge = Action(TReviewAction::ActionLayoutIncFontSize);
    QAction* reduce = Action(TReviewAction::ActionLayoutDecFontSize);
    for (int size = 11; size <= 14; ++size) {
        ASSERT_TRUE(enlarge->isEnabled()) << size;
        Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(Dialog->font().pointSize(), size);
    }
    EXPECT_FALSE(enlarge->isEnabled()) << "14 points is the largest";
    // The action is disabled at the limit, so its keys must do nothing: the size stays at 14 and
    // does not wrap or go on to 15. The same is tried below at 8.
    Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Dialog->font().pointSize(), 14);
    for (int size = 13; size >= 8; --size) {
        ASSERT_TRUE(reduce->isEnabled()) << size;
        Key(Dialog.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Dialog->font().pointSize(), size);
    }
    EXPECT_FALSE(reduce->isEnabled()) << "8 points is the smallest";
    Key(Dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Dialog->font().pointSize(), 8);
    // The arrow buttons keep their own fonts; the rich edits follow the window.
    EXPECT_EQ(Find<QPushButton>("DiscardButton")->font().pixelSize(), 19);
    EXPECT_EQ(Find<QTextEdit>("TargetSegmentEdit")->font().pointSize(), 8);

    // Another window of the program over it, then back.
    QWidget other;
    // The second window has to become active in earnest, for only then is the return to the dialog
    // an activation that sets the font back from 8 to 10 points.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    Idle();
    EXPECT_EQ(Dialog->font().pointSize(), 10);

    // Coming back from another program is no activation of the window.
    Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    // With no active window at all, the program as a whole has lost the activation, as when the
    // user turns to another program.
    QApplication::setActiveWindow(nullptr);
    Idle();
    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    Idle();
    // 11 is the 10 set by the last activation plus the one step above; a size of 10 would mean
    // that the return had been taken for an activation.
    EXPECT_EQ(Dialog->font().pointSize(), 11);
}

TEST_F(ReviewWindow, FontSizeMovesTheListsUnderTheLabelsAndKeepsTheirBottoms) {
    Open();
    auto* label = Find<QLabel>("Label1");
    auto* view = Find<QTreeView>("WordListView");
    auto* box = Find<QListView>("ExcludedListBox");
    auto* frame = Find<QWidget>("OptionsFrame");
    // The distances are worked out from the neighbours' current places and not from fixed numbers,
    // so the same check holds at 10 and at 14 points.
    auto check = [&] {
        EXPECT_EQ(label->y(), frame->y() + frame->height() + 8);
        EXPECT_EQ(Find<QLabel>("ExcludedLabel")->y(), label->y());
        EXPECT_EQ(view->y(), label->y() + label->height() + 3);
        EXPECT_EQ(box->y(), view->y());
        EXPECT_EQ(Find<QPushButton>("DiscardButton")->y(), view->y());
        EXPECT_EQ(Find<QPushButton>("AcceptButton")->y(), view->y() + 32);
        auto* edit = Find<QSpinBox>("CurrentSegmentEdit");
        auto* label3 = Find<QLabel>("Label3");
        EXPECT_EQ(edit->x(), label3->x() + label3->width() + 8);
        EXPECT_EQ(Find<QLabel>("SegmentCountLabel")->x(), edit->x() + edit->width() + 8);
        auto* source = Find<QTextEdit>("SourceSegmentEdit");
        auto* target = Find<QTextEdit>("TargetSegmentEdit");
        int top = edit->y() + edit->height() + 6;
        // The two edits share the height below the counter. With a panel 260 high and top at 40, h
        // is 220 / 2 - 10 = 100: the source takes 40 to 140, the target starts at 150, and 10
        // pixels stay free below each.
        int h = (Find<QWidget>("SegmentPanel")->height() - top) / 2 - 10;
        EXPECT_EQ(source->geometry(), QRect(source->x(), top, source->width(), h));
        EXPECT_EQ(target->y(), top + h + 10);
        EXPECT_EQ(target->height(), h);
    };
    // Taken before the fonts grow. The larger labels push the tops of the lists down, so the lists
    // have to give up height for their bottom edge to stay.
    int bottom = view->geometry().bottom();
    check();
    for (int i = 0; i < 4; ++i)
        Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    check();
    EXPECT_EQ(view->geometry().bottom(), bottom);
    EXPECT_EQ(box->geometry().bottom(), bottom);
}

TEST_F(ReviewWindow, AtTheMinimumSizeTheControlsKeepTheirAnchorsAndTheSplitterItsLimits) {
    Open();
    // 540 by 360 is the minimum size of the window, where the anchors have the least room.
    Dialog->resize(540, 360);
    Idle();
    auto* panel = Find<QWidget>("WordListPanel");
    auto* view = Find<QTreeView>("WordListView");
    auto* box = Find<QListView>("ExcludedListBox");
    // The design's distances to the right and bottom edges of the panel.
    EXPECT_EQ(panel->width() - box->geometry().right() - 1, 7);
    EXPECT_EQ(panel->width() - view->geometry().right() - 1, 197);
    EXPECT_EQ(panel->height() - box->geometry().bottom() - 1, 6);
    EXPECT_EQ(panel->width() - Find<QPushButton>("DiscardButton")->geometry().right() - 1, 166);
    EXPECT_EQ(Find<QWidget>("SegmentPanel")->width() -
                  Find<QTextEdit>("TargetSegmentEdit")->geometry().right() - 1,
              7);
    EXPECT_EQ(Find<QWidget>("RightPanel")->width(), 80);

    // Dragging the splitter to either end leaves 120 pixels on each side.
    auto* splitter = Find<QSplitter>("MainSplitter");
    QWidget* handle = splitter->handle(1);
    // A thousand pixels is more than the height of the window, so each drag runs into the limit
    // wherever the splitter stood before.
    for (int to : {-1000, 1000}) {
        QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, to / 2));
        QTest::mouseMove(handle, grip + QPoint(0, to));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, to));
        Idle();
        EXPECT_GE(splitter->sizes()[0], 120) << to;
        EXPECT_GE(splitter->sizes()[1], 120) << to;
    }
}

TEST_F(ReviewWindow, FocusShortcutsExistOnlyWhileAListHasTheFocus) {
    Open();
    using enum TReviewAction;
    // The two copy actions share Ctrl+C, one for each list. Qt treats a key that two enabled
    // actions hold in the same window as ambiguous and triggers neither, so only the list with the
    // focus may lend its action the keys.
    QAction* discard = Action(ActionDiscardSelection);
    QAction* wordCopy = Action(ActionDiscardCopy);
    QAction* excludedCopy = Action(ActionAcceptCopy);
    FocusWordList();
    EXPECT_EQ(discard->shortcut(), QKeySequence("Ctrl+Right"));
    EXPECT_EQ(Action(ActionAcceptAll)->shortcut(), QKeySequence("Ctrl+Shift+Left"));
    EXPECT_EQ(wordCopy->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_TRUE(excludedCopy->shortcut().isEmpty());

    // The moves between the lists keep their keys in either list, while the copy keys change hands
    // with the focus.
    FocusExcludedList();
    EXPECT_EQ(discard->shortcut(), QKeySequence("Ctrl+Right"));
    EXPECT_TRUE(wordCopy->shortcut().isEmpty());
    EXPECT_EQ(excludedCopy->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(Action(ActionAcceptOpenMSExcel)->shortcut(), QKeySequence("Ctrl+E"));

    // In the instance counter none of them exists: Ctrl+Right moves nothing.
    QTest::keyClick(Dialog.get(), Qt::Key_I, Qt::AltModifier);
    Idle();
    ASSERT_EQ(FocusedName(), "CurrentSegmentEdit");
    for (QAction* action : {discard, wordCopy, excludedCopy, Action(ActionDiscardAll),
                            Action(ActionDiscardOpenMSWord), Action(ActionAcceptOpenMSWord)})
        EXPECT_TRUE(action->shortcut().isEmpty()) << A(action->objectName());
    // The keys are really pressed as well, since an empty shortcut on the action alone would not
    // rule out another way to the move.
    Key(Find<QSpinBox>("CurrentSegmentEdit"), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_THAT(Excluded(), IsEmpty());
    // The permanent shortcuts stay.
    EXPECT_EQ(Action(ActionInstanceNext)->shortcut(), QKeySequence("Ctrl+Up"));
    EXPECT_EQ(Action(ActionSpellerCheck)->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(Action(ActionLayoutSwapWorkingMode)->shortcut(), QKeySequence("Ctrl+M"));
}

TEST_F(ReviewWindow, AfterTheAboutBoxClosesTheFontIsTenAgain) {
    Open();
    Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    // The size must have left 10 first, or the last check would pass without any reset.
    ASSERT_EQ(Dialog->font().pointSize(), 12);
    ASSERT_TRUE(AboutBoxShownBy([&] {
        QTest::mouseClick(Find<QPushButton>("AboutButton"), Qt::LeftButton);
    })) << "the About box opened over the window";
    // The About box is a window of the same program, so coming back from it counts as an
    // activation, unlike the return from another program.
    Dialog->activateWindow(); // as a window manager does when the box is gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    Idle();
    EXPECT_EQ(Dialog->font().pointSize(), 10);
}

// Enter presses the button that has the focus, not OK: About opens the About box, and a
// drop-down button left with its menu closed drops the menu again.
TEST_F(ReviewWindow, EnterPressesTheFocusedButton) {
    Open();
    ASSERT_TRUE(TabTo("AboutButton"));
    EXPECT_TRUE(AboutBoxShownBy([] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    })) << "Enter on About shows the About box";
    EXPECT_TRUE(Dialog->isVisible()) << "and does not confirm the review";

    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    auto* menu = Find<QMenu>("DiscardPopup");
    // The menu is opened and left with Escape so that it is closed while its button keeps the
    // focus. Only then does Enter go to the button; with the menu open, the menu would take the
    // key.
    QTest::mouseClick(Find<QPushButton>("DiscardMenuButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_Escape);
    Idle();
    ASSERT_FALSE(menu->isVisible());
    ASSERT_EQ(FocusedName(), "DiscardMenuButton");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << "Enter drops the menu again";
    menu->close();
    Idle();
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(ReviewWindow, ControlCInTheInstanceCounterExportsNothing) {
    Open();
    // A marker text: if it is still there after Ctrl+C, nothing was copied, and any other text
    // later shows that a copy took place.
    QApplication::clipboard()->setText("before");
    QTest::keyClick(Dialog.get(), Qt::Key_I, Qt::AltModifier);
    Idle();
    ASSERT_EQ(FocusedName(), "CurrentSegmentEdit");
    Key(Find<QSpinBox>("CurrentSegmentEdit"), Qt::Key_End); // no text selected to copy
    Key(Find<QSpinBox>("CurrentSegmentEdit"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(A(QApplication::clipboard()->text()), "before");
    // In the unknown list the same keys copy its words.
    FocusWordList();
    Key(Find<QTreeView>("WordListView"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(A(QApplication::clipboard()->text()), "before");
}

TEST_F(ReviewWindow, InstanceCounterStepsAndClampsWithinTheWordsInstances) {
    Open();
    auto* counter = Find<QSpinBox>("CurrentSegmentEdit");
    auto* target = Find<QTextEdit>("TargetSegmentEdit");
    auto* source = Find<QTextEdit>("SourceSegmentEdit");
    ClickWord("quxbar");
    EXPECT_EQ(A(Find<QLabel>("SegmentCountLabel")->text()), "of 2");
    EXPECT_EQ(A(target->toPlainText()), "Wir sahen Quxbar und XQZW im Haus.");
    EXPECT_EQ(A(source->toPlainText()), "We saw XQZW.");
    // Ctrl+Up goes to the next instance, so the number grows upwards as with the arrows of a spin
    // box. Both texts follow the counter: the second instance lies in another segment than the
    // first.
    Key(Dialog.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(SpinText(counter), "2");
    EXPECT_EQ(A(target->toPlainText()), "Ein Flumbo kommt, ein quxbar auch.");
    Key(Dialog.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(SpinText(counter), "2") << "no wrap at the last instance";
    Key(Dialog.get(), Qt::Key_Down, Qt::ControlModifier);
    Key(Dialog.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(SpinText(counter), "1") << "no wrap at the first instance";

    // Typed numbers are brought into range.
    struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "1"}, {"-3", "1"}, {"2", "2"}, {"3", "2"}, {"99", "2"}};
    for (const auto& c : cases) {
        counter->setFocus();
        // With everything selected the typed digits replace the number. Without it, typing 2
        // behind a 2 would make 22 and test another case.
        counter->selectAll();
        QTest::keyClicks(counter, c.typed);
        Idle();
        EXPECT_EQ(SpinText(counter), c.shown) << c.typed;
    }

    // From instance 2 of quxbar to a word with one instance: its last instance.
    ClickWord("Blorf");
    EXPECT_EQ(SpinText(counter), "1");
    EXPECT_EQ(A(Find<QLabel>("SegmentCountLabel")->text()), "of 1");
}

TEST_F(ReviewWindow, TargetShowsEveryWholeOccurrenceBoldAndRed) {
    Open();
    ClickWord("Blorf");
    auto* target = Find<QTextEdit>("TargetSegmentEdit");
    std::string text = A(target->toPlainText());
    ASSERT_EQ(text, "Der Blorf ist da, Blorfs nicht, und blorf2 auch.");
    std::vector<int> expected;
    for (int start : {4, 36}) // "Blorf", and "blorf" before a digit; not "Blorfs"
        for (int i = start; i < start + 5; ++i)
            expected.push_back(i);
    // Case does not matter, and a digit ends a word while a letter does not: positions 4 to 8 and
    // 36 to 40 are marked, and the Blorfs at 18 is left plain. The highlight can therefore show
    // more places than the counter has instances, as \"of 1\" is what it says for this word.
    EXPECT_EQ(Highlighted(target), expected);
}

TEST_F(ReviewWindow, TargetHighlightKeepsItsPlaceAfterLineBreaks) {
    // The text mixes all three kinds of line break. Qt would take \\r\\n as a single break and so
    // move the words to 12 and 22; the expected offsets hold only if each break character keeps a
    // position of its own.
    Open(0x0700, {{u"One.", u"Erste Zeile\r\nBlorf\rund\nBlorf."}});
    ClickWord("Blorf");
    // The target's own offsets: "Blorf" at 13 and at 23.
    EXPECT_EQ(Highlighted(Find<QTextEdit>("TargetSegmentEdit")),
              (std::vector<int>{13, 14, 15, 16, 17, 23, 24, 25, 26, 27}));
}

TEST_F(ReviewWindow, ActivationWithOnlyExcludedWordsFocusesTheExcludedList) {
    Open();
    PickFromButtonMenu("DiscardMenuButton", "DiscardPopup", "All Words");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    // The unknown list normally gets the focus on activation. It is empty now, so the focus and
    // the selection of row 0 have to go to the other list, and the instance display has to follow
    // that word.
    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    Idle();
    EXPECT_EQ(FocusedName(), "ExcludedListBox");
    auto* box = Find<QListView>("ExcludedListBox");
    QModelIndexList selected = box->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 0);
    EXPECT_EQ(A(Find<QLabel>("SegmentCountLabel")->text()), "of 1");
}

TEST_F(ReviewWindow, RecheckWithF5KeepsTheReviewedWords) {
    Open();
    ClickWord("Blorf");
    Key(Find<QTreeView>("WordListView"), Qt::Key_Right, Qt::ControlModifier);
    // The run reads the clock while it works: that is when its bar stands over the status bar.
    auto* bar = Find<QProgressBar>("MainProgressBar");
    auto* status = Find<QStatusBar>("MainStatusBar");
    bool barShown = false;
    QRect barPlace;
    int barMaximum = -1;
    // The key press returns only after the run, when the bar is hidden again, so the bar can be
    // observed only from a call that the run itself makes. barShown keeps a single sighting, since
    // the clock may also be read while the bar is hidden.
    State().Clock = [&] {
        barShown = barShown || bar->isVisible();
        barPlace = bar->geometry();
        barMaximum = bar->maximum();
        return 0u;
    };
    Key(Dialog.get(), Qt::Key_F5);
    EXPECT_THAT(Excluded(), ElementsAre("Blorf"));
    EXPECT_EQ(Unknown().size(), 3u);
    EXPECT_TRUE(barShown);
    // The bar covers two thirds of the status bar's width: 360 of 540 pixels.
    EXPECT_EQ(barPlace, QRect(1, 2, status->width() * 2 / 3, status->height() - 2));
    EXPECT_EQ(barMaximum, 4) << "one step per segment";
    EXPECT_FALSE(bar->isVisible()) << "hidden after the run";
    EXPECT_THAT(A(Find<QLabel>("StatusPanel")->text()), ::testing::StartsWith("Elapsed Time 0ms"));
}

// Execute shows the window modally; how the user leaves it decides what the host gets.
TEST_F(ReviewWindow, OkHandsTheResultsOverAndCancelEscAndTheCloseBoxHandNothing) {
    struct {
        const char* ending;
        int result;
    } cases[] = {{"ok", 1},    {"cancel", 2},      {"escape", 2},
                 {"close", 2}, {"enter on ok", 1}, {"enter on cancel", 2}};
    for (const auto& c : cases) {
        // Segments and remembered words are built anew for each ending, because an OK writes into
        // the lists and would spoil the next case.
        Lintor::TSegmentList segments;
        int id = 1;
        for (auto& [source, target] : GermanSegments())
            segments.Add(id++, source, target);
        Lintor::TUnknownWordList misspelled;
        Lintor::TUnknownWordList falseAlarms;
        falseAlarms.AddWord(u"Blorf");
        std::string ending = c.ending;
        // Execute blocks in its own event loop until the window closes, so the user's steps are
        // queued beforehand and run inside that loop.
        QTimer::singleShot(0, [&] {
            // The dialog is created inside Execute, so the test has no pointer to it and takes the
            // active modal window instead.
            auto* dialog =
                qobject_cast<Lintor::TSpellerConfirmDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            Idle();
            // The remembered false alarm stands on the right; the mode change swaps the lists.
            QTest::keyClick(dialog, Qt::Key_M, Qt::ControlModifier); // to misspellings mode
            Idle();
            if (ending == "ok")
                QTest::mouseClick(dialog->findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
            else if (ending == "cancel")
                QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
            else if (ending == "escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (ending == "enter on ok" || ending == "enter on cancel") {
                // Tab to the button, then Enter presses it.
                ASSERT_TRUE(TabTo(ending == "enter on ok" ? "CloseButton" : "CancelButton"));
                // The key goes to the focused button and not to the dialog, so Enter on Cancel
                // must give 2 and not confirm as OK would.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else
                dialog->close();
        });
        std::uint16_t modeAndOptions = 0x0700;
        int result = Lintor::TSpellerConfirmDialog::Execute(
            modeAndOptions, segments, misspelled, falseAlarms,
            std::make_shared<Lintor::TSpellerSpanish>());
        EXPECT_EQ(result, c.result) << c.ending;
        // An OK also writes the mode back, its low byte now 1, and the results go only to the list
        // of that mode. Blorf stands on the left at the end, so it is no longer remembered as a
        // false alarm.
        if (c.result == 1) {
            // Misspellings mode after the swap: the words now on the right are the results.
            EXPECT_EQ(modeAndOptions, 0x0701);
            std::vector<std::string> results;
            for (int i = 0; i < misspelled.Count(); ++i)
                results.push_back(A(misspelled.Words(i)->Text));
            EXPECT_THAT(results, UnorderedElementsAre("Blorfs", "quxbar", "XQZW"));
            EXPECT_EQ(falseAlarms.Count(), 0);
        } else {
            // Without OK even the mode change is dropped: the host's value and both lists are as
            // they were before the call.
            EXPECT_EQ(modeAndOptions, 0x0700) << c.ending;
            EXPECT_EQ(misspelled.Count(), 0) << c.ending;
            ASSERT_EQ(falseAlarms.Count(), 1) << c.ending;
            EXPECT_EQ(A(falseAlarms.Words(0)->Text), "Blorf");
        }
    }
}
