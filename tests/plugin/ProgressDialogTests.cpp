/*
 * Drives TProgressDialog with a hand-moved clock and checks when it shows, refreshes, counts and
 * cancels. A test sets Now, reports segments through SegmentReceived or SegmentChecked, and
 * compares the returned flag with what the real Qt widgets hold, which Form, EditText and BarValue
 * look up by object name. The environment is shared by the whole process: LINTOR_REVIEW and
 * QT_QPA_PLATFORM decide whether a window may exist, so tests set them before building a dialog
 * and put LINTOR_REVIEW back to "confirm" afterwards.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Locale.h"
#include "plugin/UApplication.h"
#include "plugin/UProgressDialog.h"

using namespace Lintor;

namespace {

// A clock the test moves by hand.
struct TFakeClock {
    // Milliseconds in 32 unsigned bits, so adding past 0xFFFFFFFF wraps to 0, which the wrap test
    // relies on.
    std::uint32_t Now = 0;
    int Reads = 0;
    TFakeClock() = default;
    explicit TFakeClock(std::uint32_t start) : Now(start) {}
    // The returned function holds a pointer to this clock, so the clock must outlive the dialog
    // and stay at the same address. Moving Now later is seen by the dialog at its next read.
    TProgressDialog::TTickSource Source() {
        return [this] {
            ++Reads;
            return Now;
        };
    }
};

// Finds the window even while it is hidden, since topLevelWidgets lists hidden widgets too. With
// several such windows alive it returns whichever is listed first, so tests that use it keep a
// single dialog.
QWidget* Form() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "ProgressDialog")
            return widget;
    return nullptr;
}

// A missing window or field gives "<missing>", which fails the comparison in the test instead of
// dereferencing null.
QString EditText(const char* name) {
    QWidget* form = Form();
    auto* edit = form ? form->findChild<QLineEdit*>(name) : nullptr;
    return edit ? edit->text() : QString("<missing>");
}

// Returns -1 when the window or bar is missing, so that case can't pass for the 0 expected without
// segments.
int BarValue() {
    QWidget* form = Form();
    auto* bar = form ? form->findChild<QProgressBar*>("MainProgressBar") : nullptr;
    return bar ? bar->value() : -1;
}

// Windows allowed, on the offscreen platform.
class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("LINTOR_REVIEW");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The expected "12,345" depends on this locale's digit grouping.
        Platform::SetLocaleOverride("en_US");
        Dialog = std::make_unique<TProgressDialog>(Clock.Source());
        ASSERT_NE(Form(), nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while its clock and the locale override are still in place.
        Dialog.reset();
        Platform::SetLocaleOverride(std::nullopt);
        setenv("LINTOR_REVIEW", "confirm", 1);
    }

    TFakeClock Clock;
    std::unique_ptr<TProgressDialog> Dialog;
};

} // namespace

// The global must be null at the start, so a dialog left over from an earlier test would stop this
// one. A second dialog neither replaces the first as current nor clears the global when it is
// destroyed.
TEST(ProgressDialogGlobal, FirstWindowIsCurrentUntilDestroyed) {
    ASSERT_EQ(ProgressDialog, nullptr);
    auto* first = new TProgressDialog();
    EXPECT_EQ(ProgressDialog, first);
    {
        TProgressDialog second;
        EXPECT_EQ(ProgressDialog, first);
    }
    EXPECT_EQ(ProgressDialog, first);
    FreeProgressDialog();
    EXPECT_EQ(ProgressDialog, nullptr);
    FreeProgressDialog(); // nothing left to free
    TProgressDialog third;
    EXPECT_EQ(ProgressDialog, &third);
}

TEST(ProgressDialogBatch, CountsAndCancelsWithoutAWindow) {
    setenv("LINTOR_REVIEW", "confirm", 1);
    EXPECT_FALSE(MayShowWindows());
    TFakeClock clock;
    TProgressDialog dialog(clock.Source());
    EXPECT_EQ(dialog.ShowTime, 2000u);
    EXPECT_EQ(dialog.NextUpdateTime, 2000u);
    // Taken after construction, so reads made while the start times were set don't count.
    const int readsAtStart = clock.Reads;
    for (int i = 0; i < 50; ++i) {
        // The clock ends at 25000, far past ShowTime, so the false results come from having no
        // window and not from the time.
        clock.Now += 500;
        EXPECT_FALSE(dialog.SegmentReceived());
    }
    dialog.Show();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(dialog.SegmentCount, 50);
    EXPECT_FALSE(dialog.SegmentChecked(true, 10, 2));
    // The word and unknown counts are running totals, not increments: 10 then 20 leaves WordCount
    // at 20, and 2 then 2 leaves UnknownCount at 2. A false first argument adds to
    // ErrorSegmentCount.
    EXPECT_FALSE(dialog.SegmentChecked(false, 20, 2));
    // With nothing to show, counting a segment never reads the clock.
    EXPECT_EQ(clock.Reads, readsAtStart);
    EXPECT_EQ(dialog.CheckedCount, 2);
    EXPECT_EQ(dialog.ErrorSegmentCount, 1);
    EXPECT_EQ(dialog.WordCount, 20);
    EXPECT_EQ(dialog.UnknownCount, 2);
    dialog.SetCancelled(true);
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_FALSE(dialog.SegmentReceived());
    EXPECT_FALSE(dialog.SegmentChecked(true, 99, 99));
    EXPECT_EQ(dialog.SegmentCount, 50);
    EXPECT_EQ(dialog.CheckedCount, 2);
    EXPECT_EQ(dialog.WordCount, 20);
}

TEST(ProgressDialogBatch, NoDisplayMeansNoWindow) {
    unsetenv("LINTOR_REVIEW");
    const char* saved[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::string values[3];
    // Kept apart from the value, so a variable that was set but empty is restored as empty and not
    // removed. The values are copied into strings because the pointer from getenv may not survive
    // later changes to the environment.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(saved[i]);
        had[i] = value != nullptr;
        values[i] = value ? value : "";
        unsetenv(saved[i]);
    }
    EXPECT_FALSE(MayShowWindows());
    // A local display without its socket would end the process in the toolkit. Other X servers
    // may run on this machine: take a number without a socket.
    int number = 987;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    EXPECT_FALSE(MayShowWindows());
    // A remote display is asked as well: one that does not answer is none.
    setenv("DISPLAY", "127.0.0.1:77", 1);
    EXPECT_FALSE(MayShowWindows());
    unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "no-such-wayland-socket-987", 1);
    EXPECT_FALSE(MayShowWindows());
    unsetenv("WAYLAND_DISPLAY");
    // The offscreen platform needs no display, so windows are allowed although both display
    // variables are unset.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_TRUE(MayShowWindows());
    // Unlike "confirm", the value "dialog" leaves windows allowed.
    setenv("LINTOR_REVIEW", "dialog", 1);
    EXPECT_TRUE(MayShowWindows());
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(saved[i], values[i].c_str(), 1);
        else
            unsetenv(saved[i]);
    }
    setenv("LINTOR_REVIEW", "confirm", 1);
}

// The loop ends at 99 * 20 = 1980 ms. The calls at 2000 and 2001 bring the count to 102, and the
// window opens on the second of them because the time must be strictly past ShowTime.
TEST_F(ProgressWindow, StaysHiddenForTwoSeconds) {
    // 100 segments within two seconds.
    for (int i = 0; i < 100; ++i) {
        Clock.Now = static_cast<std::uint32_t>(i * 20);
        EXPECT_FALSE(Dialog->SegmentReceived());
        EXPECT_FALSE(Dialog->IsVisible());
    }
    Clock.Now = 2000; // not yet past ShowTime
    EXPECT_FALSE(Dialog->SegmentReceived());
    EXPECT_FALSE(Dialog->IsVisible());
    Clock.Now = 2001;
    EXPECT_TRUE(Dialog->SegmentReceived());
    EXPECT_TRUE(Dialog->IsVisible());
    EXPECT_EQ(EditText("SegmentCountEdit"), "102");
}

// The segments passed over are the 1st, the 17th and so on, even when a refresh is due. Whatever
// was due happens at the next segment, here the 2nd and the 18th.
TEST_F(ProgressWindow, EverySixteenthSegmentNeitherShowsNorRefreshes) {
    Clock.Now = 5000;
    EXPECT_FALSE(Dialog->SegmentReceived()); // 1st
    EXPECT_FALSE(Dialog->IsVisible());
    EXPECT_EQ(EditText("SegmentCountEdit"), "0");
    EXPECT_TRUE(Dialog->SegmentReceived()); // 2nd: shows and refreshes
    EXPECT_TRUE(Dialog->IsVisible());
    EXPECT_EQ(EditText("SegmentCountEdit"), "2");
    // The clock stands still here, so no refresh falls due and the field keeps showing 2.
    for (int i = 3; i <= 16; ++i)
        Dialog->SegmentReceived();
    Clock.Now += 5000;
    EXPECT_FALSE(Dialog->SegmentReceived()); // 17th
    EXPECT_EQ(EditText("SegmentCountEdit"), "2");
    EXPECT_TRUE(Dialog->SegmentReceived()); // 18th
    EXPECT_EQ(EditText("SegmentCountEdit"), "18");
}

TEST_F(ProgressWindow, RefreshesAtMostOncePerSecond) {
    QString last = EditText("SegmentCountEdit");
    std::uint32_t lastChange = 0;
    int changes = 0;
    for (Clock.Now = 0; Clock.Now < 7000; Clock.Now += 7) {
        bool refreshed = Dialog->SegmentReceived();
        QString now = EditText("SegmentCountEdit");
        EXPECT_EQ(refreshed, now != last);
        if (now != last) {
            // The first change has no earlier refresh to measure from.
            if (changes > 0) {
                EXPECT_GT(Clock.Now - lastChange, 1000u);
            }
            lastChange = Clock.Now;
            last = now;
            ++changes;
        }
    }
    // Five seconds of steady arrivals after the first two.
    EXPECT_GE(changes, 4);
    // With steps of 7 ms, the earliest times that are past 2000 and then more than 1000 apart are
    // 2002, 3003, 4004, 5005 and 6006. The next would be 7007, after the loop has ended, so five
    // is the limit.
    EXPECT_LE(changes, 5);
}

TEST_F(ProgressWindow, CheckedSegmentsShowAndRefresh) {
    for (int i = 0; i < 3; ++i)
        Dialog->SegmentReceived();
    Clock.Now = 3000;
    EXPECT_FALSE(Dialog->SegmentChecked(true, 5, 1)); // the first of 4096
    EXPECT_FALSE(Dialog->IsVisible());
    EXPECT_TRUE(Dialog->SegmentChecked(false, 12345, 1));
    EXPECT_TRUE(Dialog->IsVisible());
    EXPECT_EQ(EditText("CorrectEdit"), "2"); // all checked segments, those with errors too
    EXPECT_EQ(EditText("WithErrorsEdit"), "1");
    EXPECT_EQ(EditText("WordCountEdit"), "12,345");
    EXPECT_EQ(EditText("WordErrorEdit"), "1");
    // Two of three segments are checked: 2 * 100 / 3 is 66 with the fraction dropped.
    EXPECT_EQ(BarValue(), 66);
    Clock.Now = 3500;
    // Only 500 ms after the last refresh, so the new total of 20000 is not yet shown.
    EXPECT_FALSE(Dialog->SegmentChecked(false, 20000, 1));
    EXPECT_EQ(EditText("WordCountEdit"), "12,345");
}

// Checked segments without received ones would make the percentage divide by zero; the bar must
// show 0 instead. UpdateCounters is called directly, so no clock time has to pass.
TEST_F(ProgressWindow, BarIsZeroWithoutSegments) {
    Dialog->CheckedCount = 5;
    Dialog->UpdateCounters();
    EXPECT_EQ(BarValue(), 0);
    EXPECT_EQ(EditText("SegmentCountEdit"), "0");
}

TEST_F(ProgressWindow, CancelHidesAndFreezesTheCounts) {
    Clock.Now = 3000;
    Dialog->SegmentReceived();
    Dialog->SegmentReceived();
    ASSERT_TRUE(Dialog->IsVisible());
    auto* cancel = Form()->findChild<QPushButton*>("CancelButton");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(Dialog->Cancelled());
    EXPECT_FALSE(Dialog->IsVisible());
    // Six seconds later a refresh would be due, so the false results below come from the cancel
    // alone. Show must not bring the window back either.
    Clock.Now = 9000;
    EXPECT_FALSE(Dialog->SegmentReceived());
    EXPECT_FALSE(Dialog->SegmentChecked(true, 1, 1));
    Dialog->Show();
    EXPECT_FALSE(Dialog->IsVisible());
    EXPECT_EQ(Dialog->SegmentCount, 2);
    EXPECT_EQ(Dialog->CheckedCount, 0);
}

TEST_F(ProgressWindow, FixedSizeAndNoCloseButton) {
    QWidget* form = Form();
    EXPECT_EQ(form->windowTitle(), "Kelvo Lintor Spell Checker");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), QSize(250, 149));
    EXPECT_EQ(form->maximumSize(), QSize(250, 149));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowSystemMenuHint);
    Dialog->Show();
    form->close(); // refused: only Cancel ends it
    EXPECT_TRUE(Dialog->IsVisible());
    EXPECT_FALSE(Dialog->Cancelled());
    for (const char* name :
         {"SegmentCountEdit", "CorrectEdit", "WithErrorsEdit", "WordCountEdit", "WordErrorEdit"}) {
        auto* edit = form->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(ProgressWindow, CancelClickIsSeenBetweenTwoSegments) {
    Clock.Now = 3000;
    Dialog->SegmentReceived();
    ASSERT_TRUE(Dialog->SegmentReceived());
    auto* cancel = Form()->findChild<QPushButton*>("CancelButton");
    // A click waiting in the queue is handled when the next refresh processes the messages.
    QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
    // 1500 ms after the refresh at 3000, so this call refreshes and runs the queued click. It
    // still counts its segment and returns true; the cancel takes effect from the next call, which
    // leaves the count at 3.
    Clock.Now = 4500;
    EXPECT_TRUE(Dialog->SegmentReceived());
    EXPECT_TRUE(Dialog->Cancelled());
    EXPECT_FALSE(Dialog->SegmentReceived());
    EXPECT_EQ(Dialog->SegmentCount, 3);
}

// The clock stays at 0, so the window never falls due. The second call handles the queued click
// all the same and is itself counted, while the third finds the dialog cancelled and leaves
// CheckedCount at 2.
TEST_F(ProgressWindow, CheckedSegmentsProcessMessagesWhileHidden) {
    auto* cancel = Form()->findChild<QPushButton*>("CancelButton");
    EXPECT_FALSE(Dialog->SegmentChecked(false, 1, 0)); // the first of 4096: no messages
    QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
    EXPECT_FALSE(Dialog->SegmentChecked(false, 2, 0));
    EXPECT_TRUE(Dialog->Cancelled());
    EXPECT_FALSE(Dialog->IsVisible());
    EXPECT_FALSE(Dialog->SegmentChecked(false, 3, 0));
    EXPECT_EQ(Dialog->CheckedCount, 2);
}

TEST(ProgressWindowWrap, ScheduleHoldsAcrossTheTickWrap) {
    unsetenv("LINTOR_REVIEW");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TFakeClock clock(0xFFFFFF00u); // 256 ms before the wrap
    TProgressDialog dialog(clock.Source());
    // The sum wraps to 1744, so ShowTime is numerically smaller than the start time.
    EXPECT_EQ(dialog.ShowTime, 0xFFFFFF00u + 2000u);
    // Uses up the first segment, which never shows the window, so the calls below depend on time
    // alone.
    dialog.SegmentReceived();
    // Only 240 ms after the start. A plain comparison with 1744 would call this late; the elapsed
    // difference has to decide.
    clock.Now = 0xFFFFFFF0u;
    EXPECT_FALSE(dialog.SegmentReceived()); // not two seconds yet, though numerically larger
    EXPECT_FALSE(dialog.IsVisible());
    // Wraps to 1745, one past ShowTime.
    clock.Now = 0xFFFFFF00u + 2001u;
    EXPECT_TRUE(dialog.SegmentReceived());
    EXPECT_TRUE(dialog.IsVisible());
    clock.Now += 500;
    EXPECT_FALSE(dialog.SegmentReceived());
    // Together with the 500 before, 1001 ms since the last refresh, just over the one-second
    // limit.
    clock.Now += 501;
    EXPECT_TRUE(dialog.SegmentReceived());
    setenv("LINTOR_REVIEW", "confirm", 1);
}
