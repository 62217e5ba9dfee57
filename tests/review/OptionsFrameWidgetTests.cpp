// The exclusion options frame as a user meets it, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "WidgetHarness.h"
#include "review/UOptionsFrameWidget.h"
#include "review/USpellerConfirmOptionsFrame.h"

using namespace WidgetTest;
using Lintor::TOptionsFrameWidget;
using Lintor::TSpellerConfirmOptionsFrame;

namespace {

// The frame at its place in a panel of a review state's window, above another control that
// can take the focus, with the window's idle update.
struct TFrameWindow {
    explicit TFrameWindow(int applied = 7) {
        Segments.Add(1, u"", u"Wort");
        State.Clock = [] { return 0u; };
        // The options byte goes into the high half of the word and the mode into the low half, so
        // applied 7 gives 0x0700 and the mode byte stays 0.
        State.Init(static_cast<std::uint16_t>(applied << 8), Segments, MisspelledWords,
                   FalseAlarmWords, Speller);
        Window.resize(640, 300);
        Frame = new TOptionsFrameWidget(Model, &Window);
        Frame->setGeometry(5, 8, 584, Frame->height());
        Other = new QLineEdit(&Window);
        Other->setObjectName("Other");
        Other->setGeometry(5, 200, 200, 24);
        // aboutToBlock fires whenever the event loop is about to wait for new events. The state
        // goes first, since it may close a frame that has lost the focus; the frame's own update
        // follows and works on the outcome.
        Idle = QObject::connect(QAbstractEventDispatcher::instance(),
                                &QAbstractEventDispatcher::aboutToBlock, Frame, [this] {
                                    State.MainActionListUpdate(Frame->ContainsFocus(), 0);
                                    Frame->IdleUpdate();
                                });
        Window.show();
        QApplication::setActiveWindow(&Window);
        Settle();
    }
    // The idle handler captures this and uses State and Frame, so it must be cut off before the
    // members are destroyed.
    ~TFrameWindow() { QObject::disconnect(Idle); }

    template <typename T> T* Child(const char* name) const {
        // The search covers the whole subtree below the frame. A missing name is recorded as a
        // failure, and the null pointer still goes to the caller.
        T* child = Frame->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }
    QCheckBox* Box(int number) const {
        // Box numbers start at 1 while option bits start at 0: box 4 belongs to bit 3, value 8.
        return Child<QCheckBox>(QString("CheckBox%1").arg(number).toLatin1().constData());
    }
    QString Summary() const { return Child<QLabel>("SettingsLabel")->text(); }
    // The six boxes as a byte, as the user sees them.
    int Shown() const {
        // Boxes 1, 2 and 3 checked give 1 | 2 | 4 = 7; box 6 alone gives 32.
        int value = 0;
        for (int i = 0; i < 6; ++i)
            if (Box(i + 1)->isChecked())
                value |= 1 << i;
        return value;
    }
    void Click(QWidget* widget) {
        // A check box takes the click on its box, whatever its width.
        QPoint at = qobject_cast<QCheckBox*>(widget) ? QPoint(8, widget->height() / 2)
                                                     : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }
    void Open() {
        Click(Button("ExpandButton"));
        // The button toggles, so calling this on an open frame closes it and fails here. A failed
        // assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Model.Expanded);
    }

    QApplication& App = Application(); // before any widget
    Lintor::TSegmentList Segments;
    Lintor::TUnknownWordList MisspelledWords;
    Lintor::TUnknownWordList FalseAlarmWords;
    std::shared_ptr<TWordSpeller> Speller = std::make_shared<TWordSpeller>();
    Lintor::TSpellerConfirmState State;
    TSpellerConfirmOptionsFrame& Model = State.OptionsFrame;
    // Members are destroyed in reverse order, so the window and its child widgets go before the
    // state whose options model the frame was given.
    QWidget Window;
    TOptionsFrameWidget* Frame = nullptr;
    QLineEdit* Other = nullptr;
    QMetaObject::Connection Idle;
    // Apply runs the check again.
    int Runs() const { return Speller->Runs; }
};

TEST(OptionsFrameView, ClosedBarShowsTheSummaryOfTheOptionsInForce) {
    struct TCase {
        int Applied;
        const char* Summary;
    };
    // 7 sets the three lowest bits and names three groups. 24 is 8 + 16, where the name for 8
    // covers both; 48 is 16 + 32, so the source variant appears under its own name.
    const TCase cases[] = {
        {7, "Currently Excluding: Words with numbers, Mixed case words in source, Segments with "
            "source=target"},
        {0, "Currently Excluding: "},
        {24, "Currently Excluding: UPPERCASE words"},
        {48, "Currently Excluding: UPPERCASE words in source, Abbreviations"},
    };
    for (const TCase& c : cases) {
        TFrameWindow window(c.Applied);
        EXPECT_EQ(window.Summary(), c.Summary) << c.Applied;
        EXPECT_EQ(window.Button("ExpandButton")->text(), "Exclusions \u25BC");
        EXPECT_EQ(window.Frame->height(), window.Button("ExpandButton")->height() + 1);
        // The box counts as hidden when either half is false: it is not visible to the window, or
        // no part of it lies in a visible region, as when the low closed frame clips it.
        EXPECT_FALSE(window.Box(1)->isVisibleTo(&window.Window) &&
                     window.Box(1)->visibleRegion().boundingRect().isValid());
    }
}

TEST(OptionsFrameView, OpensOverTheListsAndClosesAgain) {
    TFrameWindow window;
    // Taken before opening, because the closed height depends on the font and must come back
    // exactly after closing.
    int closedHeight = window.Frame->height();
    window.Open();
    EXPECT_EQ(window.Frame->size(),
              QSize(window.Frame->ExpandedWidth, window.Frame->ExpandedHeight));
    EXPECT_EQ(window.Button("ExpandButton")->text(), "Exclusions \u25B2");
    EXPECT_EQ(window.Summary(), "Editing...");
    EXPECT_EQ(window.Shown(), 7);
    EXPECT_TRUE(window.Box(1)->isEnabled());
    EXPECT_EQ(window.Child<QGroupBox>("ExcludeGroupBox")->title(), "Exclude");
    EXPECT_EQ(window.Box(2)->text(), "Words in mixed case with a match in source text");

    window.Click(window.Button("ExpandButton"));
    EXPECT_FALSE(window.Model.Expanded);
    EXPECT_EQ(window.Frame->size(), QSize(584, closedHeight));
    EXPECT_EQ(window.Button("ExpandButton")->text(), "Exclusions \u25BC");
    // Closing with the same button applies nothing, so the check has not run.
    EXPECT_EQ(window.Runs(), 0);
}

TEST(OptionsFrameView, UppercaseBoxCarriesTheSourceBoxAlong) {
    TFrameWindow window;
    window.Open();
    window.Click(window.Box(4));
    // Checking box 4 forces box 5 on and locks it; unchecking box 4 clears and frees it again.
    EXPECT_TRUE(window.Box(5)->isChecked());
    EXPECT_FALSE(window.Box(5)->isEnabled());
    window.Click(window.Box(4));
    EXPECT_FALSE(window.Box(5)->isChecked());
    EXPECT_TRUE(window.Box(5)->isEnabled());
    // The source box alone, from the keyboard.
    window.Box(5)->setFocus();
    QTest::keyClick(window.Box(5), Qt::Key_Space);
    Settle();
    // Box 5 is value 16 and can be set without box 4, so the byte is 23 and not 7 | 8 | 16 = 31.
    // Widgets and model must agree.
    EXPECT_EQ(window.Shown(), 7 | 16);
    EXPECT_EQ(window.Model.GetCheckBoxes(), 7 | 16);
}

TEST(OptionsFrameView, BothUppercaseBitsShowOnlyOneNameAndADisabledSourceBox) {
    TFrameWindow window(8 | 16);
    EXPECT_EQ(window.Summary(), "Currently Excluding: UPPERCASE words");
    window.Open();
    EXPECT_TRUE(window.Box(5)->isChecked());
    EXPECT_FALSE(window.Box(5)->isEnabled());
}

TEST(OptionsFrameView, DefaultsIsOfferedOnlyWhileTheBoxesDifferFromSeven) {
    // Only bit 0 is stored, so the boxes differ from 7 as soon as the frame opens.
    TFrameWindow window(1);
    window.Open();
    EXPECT_EQ(window.Shown(), 1);
    EXPECT_TRUE(window.Button("DefaultsButton")->isEnabled());
    window.Click(window.Button("DefaultsButton"));
    EXPECT_EQ(window.Shown(), 7);
    EXPECT_FALSE(window.Button("DefaultsButton")->isEnabled());
    // The button has just disabled itself. The focus has to stay inside the frame, because an idle
    // update that finds it elsewhere closes the frame and drops the edits.
    EXPECT_TRUE(window.Box(1)->hasFocus());
    EXPECT_EQ(window.Model.Applied, 1); // nothing applied yet
    // Adding box 6 makes the byte 7 + 32 = 39, which differs from 7 again.
    window.Click(window.Box(6));
    EXPECT_TRUE(window.Button("DefaultsButton")->isEnabled());
}

TEST(OptionsFrameView, ApplyStoresTheBoxesClosesAndRunsAgainEvenUnchanged) {
    TFrameWindow window;
    window.Open();
    // Box 1 starts checked, so this click clears bit 0 and leaves 7 - 1 = 6.
    window.Click(window.Box(1));
    window.Click(window.Button("ApplyButton"));
    EXPECT_EQ(window.Model.Applied, 6);
    EXPECT_EQ(window.State.Options, 6);
    EXPECT_EQ(window.Runs(), 1);
    EXPECT_FALSE(window.Model.Expanded);
    EXPECT_EQ(window.Summary(),
              "Currently Excluding: Mixed case words in source, Segments with source=target");

    window.Open();
    // The boxes still hold the 6 in force, yet applying them counts as a second run.
    window.Click(window.Button("ApplyButton"));
    EXPECT_EQ(window.Runs(), 2);
    EXPECT_EQ(window.Model.Applied, 6);
}

TEST(OptionsFrameView, LeavingTheOpenFrameDropsItsEditsAndClosesIt) {
    TFrameWindow window;
    window.Open();
    window.Click(window.Box(6));
    EXPECT_TRUE(window.Frame->ContainsFocus());
    EXPECT_EQ(window.Shown(), 7 | 32);
    // Clicking the line edit takes the focus out of the frame; the next idle update reports that
    // to the state, which undoes the edit and closes.
    window.Click(window.Other);
    EXPECT_FALSE(window.Frame->ContainsFocus());
    EXPECT_FALSE(window.Model.Expanded);
    EXPECT_EQ(window.Model.GetCheckBoxes(), 7);
    EXPECT_EQ(window.Shown(), 7);
    EXPECT_EQ(window.Runs(), 0);
}

TEST(OptionsFrameView, StoredZeroKeepsTheDesignBoxesUntilLeftOrApplied) {
    // With 0 in force the summary is empty, but the first opening shows 7. Leaving loads the
    // stored 0 into the boxes, so the second opening shows none checked.
    TFrameWindow window(0);
    EXPECT_EQ(window.Summary(), "Currently Excluding: ");
    window.Open();
    EXPECT_EQ(window.Shown(), 7);
    window.Click(window.Other); // leaving resets them to the byte in force
    window.Open();
    EXPECT_EQ(window.Shown(), 0);
    window.Click(window.Button("DefaultsButton"));
    window.Click(window.Button("ApplyButton"));
    EXPECT_EQ(window.Model.Applied, 7);
}

TEST(OptionsFrameView, LayoutFollowsTheFont) {
    for (int points : {8, 10, 14}) {
        TFrameWindow window;
        QFont font = window.Window.font();
        font.setPointSize(points);
        window.Window.setFont(font);
        // The layout is computed from the font, so it is asked for again after the font change and
        // before anything is measured.
        window.Frame->UpdateLayout();
        QFontMetrics metrics(window.Child<QLabel>("SettingsLabel")->font());
        QPushButton* expand = window.Button("ExpandButton");
        int h = metrics.height();
        int w = metrics.horizontalAdvance("Exclusions \u25BC");
        EXPECT_EQ(expand->size(), QSize(w + 24, h + 8)) << points;
        EXPECT_EQ(window.Frame->height(), h + 9) << points;
        QLabel* label = window.Child<QLabel>("SettingsLabel");
        EXPECT_EQ(label->x(), expand->width() + 16);
        EXPECT_EQ(label->width(), window.Frame->width() - label->x() - 4);
        auto* group = window.Child<QGroupBox>("ExcludeGroupBox");
        // Seven rows of h + 3, one for the title and six for the boxes, plus 3 at the bottom. With
        // h = 15 the group is 129 high and the boxes start at 18, 36 and so on up to 108.
        EXPECT_EQ(group->height(), 7 * (h + 3) + 3);
        EXPECT_EQ(group->width(), 4 * expand->width());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(window.Box(i + 1)->y(), (h + 3) * (i + 1)) << i;
        EXPECT_GT(window.Box(5)->x(), window.Box(4)->x()); // indented under its parent box
        QPushButton* apply = window.Button("ApplyButton");
        QPushButton* defaults = window.Button("DefaultsButton");
        EXPECT_EQ(apply->y(), group->y() + group->height() + 4);
        EXPECT_EQ(apply->size(), QSize(expand->width(), expand->height() + 3));
        EXPECT_EQ(defaults->x(), apply->x() + apply->width() + 6);
        // The closed bar's h + 9 is added to the bottom edge of the apply button, so that edge is
        // counted from below the bar; 6 pixels of margin follow.
        EXPECT_EQ(window.Frame->ExpandedHeight, h + 9 + apply->y() + apply->height() + 6);
        EXPECT_EQ(window.Frame->ExpandedWidth, 4 * expand->width() + 16);
        // Every box caption fits in the open frame.
        for (int i = 0; i < 6; ++i) {
            QCheckBox* box = window.Box(i + 1);
            EXPECT_LE(box->x() + box->sizeHint().width(), group->width()) << points << " " << i;
        }
    }
}

} // namespace
