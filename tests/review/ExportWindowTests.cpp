/*
 * Drives the exports and the About box through the real review window with key presses and mouse
 * clicks. The fixture hooks a recording services object into the window's state once it is open,
 * and the tests compare what was recorded with the text ExportText gives for the same state. They
 * therefore check that a shortcut reaches the right list and target; the text format itself is
 * pinned byte for byte in the tests without a window. Keyboard focus decides which list is
 * exported, so each test sets it before sending a key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "RecordingDesktopServices.h"
#include "TestFolder.h"
#include "WindowFixture.h"
#include "review/USpellerConfirmExport.h"

using namespace WindowTest;
using Lintor::TExportTarget;
using Lintor::TReviewAction;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ExportWindow : public ReviewWindow {
protected:
    // To be used in place of Open(), so that exports, error boxes and links end up in Services.
    void OpenWithServices() {
        Open();
        State().DesktopServices = &Services;
    }
    // Built from the state at the time of the call, so it has to be called before the lists or
    // their order change again.
    std::u16string Expected(bool fromExcluded, TExportTarget target) const {
        return Lintor::ExportText(State(), fromExcluded, target);
    }
    std::string OpenedExtension(std::size_t index = 0) const {
        return index < Services.OpenedFiles.size()
                   ? std::filesystem::path(Services.OpenedFiles[index]).extension().string()
                   : "<none>";
    }

    TTestTmpDir Folder;
    TRecordingDesktopServices Services;
};

TEST_F(ExportWindow, ShortcutsExportTheFocusedList) {
    OpenWithServices();
    QWidget* wordList = Find<QWidget>("WordListView");
    FocusWordList();
    Key(wordList, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Services.Clipboard, Expected(false, TExportTarget::etClipboard));
    EXPECT_THAT(Services.OpenedFiles, IsEmpty());
    Key(wordList, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Services.Clipboard, Expected(false, TExportTarget::etSpreadsheet));
    // Index 0, since the Ctrl+C before it opened no file.
    EXPECT_EQ(OpenedExtension(0), ".xlsx");
    Key(wordList, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Services.Clipboard, Expected(false, TExportTarget::etWordProcessor));
    EXPECT_EQ(OpenedExtension(1), ".rtf");
    // Keeps the comparisons above from passing with two empty strings.
    EXPECT_FALSE(Services.Clipboard.empty());

    // The excluded list: move two words across, then export from there.
    Key(wordList, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // An empty list exports nothing, so the checks that follow would prove nothing without a word
    // here.
    ASSERT_FALSE(Excluded().empty());
    FocusExcludedList();
    // Restarts the file indexes at 0 and the write count, so the 3 below stands for the three
    // exports from the excluded list.
    Services = {};
    QWidget* excluded = Find<QWidget>("ExcludedListBox");
    Key(excluded, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Services.Clipboard, Expected(true, TExportTarget::etClipboard));
    Key(excluded, Qt::Key_E, Qt::ControlModifier);
    Key(excluded, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(OpenedExtension(0), ".xlsx");
    EXPECT_EQ(OpenedExtension(1), ".rtf");
    EXPECT_EQ(Services.ClipboardWrites, 3);
    EXPECT_THAT(Services.Errors, IsEmpty());
    for (const std::string& path : Services.OpenedFiles)
        EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder.Lintor());
}

TEST_F(ExportWindow, ControlCInTheInstanceCounterExportsNothing) {
    OpenWithServices();
    QTest::keyClick(Dialog.get(), Qt::Key_I, Qt::AltModifier);
    Idle();
    ASSERT_EQ(FocusedName(), "CurrentSegmentEdit");
    Key(Find<QSpinBox>("CurrentSegmentEdit"), Qt::Key_C, Qt::ControlModifier);
    Key(Find<QSpinBox>("CurrentSegmentEdit"), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Services.ClipboardWrites, 0);
    EXPECT_THAT(Services.OpenedFiles, IsEmpty());
}

TEST_F(ExportWindow, FailureShowsTheErrorBoxUnderTheWindowsTitle) {
    OpenWithServices();
    Services.OpenSucceeds = false;
    std::vector<std::string> before = Unknown();
    FocusWordList();
    Key(Find<QWidget>("WordListView"), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(Services.Errors.size(), 1u);
    EXPECT_EQ(A(Services.Errors[0].Caption), A(Dialog->windowTitle()));
    // The text was put on the clipboard although the application did not open.
    EXPECT_EQ(Services.Clipboard, Expected(false, TExportTarget::etSpreadsheet));
    EXPECT_EQ(Unknown(), before);
}

TEST_F(ExportWindow, AboutButtonOpensTheAboutBoxOverTheWindow) {
    OpenWithServices();
    // Raises the font to 11 points, so that the return to 10 at the end is a visible change.
    Key(Dialog.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(Dialog->font().pointSize(), 11);
    QString title;
    QWidget* parent = nullptr;
    // The click on the About button does not return while the modal box is open. This function is
    // queued beforehand and runs in the box's own event loop, where it inspects the box and closes
    // it.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        // A failed ASSERT leaves the lambda only. The title then stays empty and the check after
        // the click fails as well.
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        parent = about->parentWidget();
        QTest::mouseClick(about->findChild<QLabel*>("WebPageLabel"), Qt::LeftButton);
        // Closes the box; without it the click that opened it would never return.
        QTest::keyClick(about, Qt::Key_Escape);
    });
    QTest::mouseClick(Find<QPushButton>("AboutButton"), Qt::LeftButton);
    EXPECT_EQ(title, "About");
    EXPECT_EQ(parent, Dialog.get());
    // Its links go through the window's desktop services.
    EXPECT_EQ(Services.OpenedUrls.size(), 1u);
    // Back in the review window, which the window system activates again: 10 points.
    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    Idle();
    EXPECT_EQ(Dialog->font().pointSize(), 10);
}

} // namespace
