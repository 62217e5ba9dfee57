/*
 * Opens the modal About window on Qt's offscreen platform and checks its labels, tabs, links and
 * buttons as a user would meet them. ShowAbout returns only after the window closes, so a check is
 * queued on a zero timer first, runs inside the window's own event loop and ends with a click on
 * OK. Mail, web and program requests go to a recording object, whose lists are read once the
 * window is gone. PATH points at an empty folder of the test, so programs installed on the machine
 * do not change the result. The last test needs no window and uses the toolkit's clipboard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "RecordingDesktopServices.h"
#include "TestElf.h"
#include "TestFolder.h"
#include "common/UBaseAboutBox.h"
#include "common/UBuildSettings.h"
#include "common/UQtDesktopServices.h"
#include "common/UVersionInfo.h"

namespace {

using namespace Kelvo::Common;

// Passes the length along, so an embedded null does not end the text early.
QString Q(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// One QApplication serves the suite, while GoogleTest makes a new fixture object for each test, so
// the owner window, folder and recorded requests start afresh.
class AboutBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so all three objects
        // are static and the array ends with a null pointer.
        static int argc = 1;
        static char name[] = "about_box_tests";
        static char* argv[] = {name, nullptr};
        // Never a real display, whatever the environment holds.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt allows one application object per process, so an existing one is reused. The platform
        // is chosen during construction, which is why the variable has to be set before this
        // point.
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // The product name falls back to this title when a module has no version information; the
        // missing.so case expects it.
        QApplication::setApplicationDisplayName("Lintor host");
    }

    void SetUp() override {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* path = std::getenv("PATH");
        OldPath = path ? path : "";
        // No system information program unless a test puts one there.
        Programs = std::filesystem::path(Folder.Path) / "bin";
        std::filesystem::create_directory(Programs);
        setenv("PATH", Programs.c_str(), 1);
        // A fixed place gives a known centre, (499, 399), for the centring check.
        Owner.setGeometry(100, 100, 800, 600);
        Owner.show();
    }
    // The environment belongs to the process: without this step the next SetUp would save this
    // test's folder as the old PATH.
    void TearDown() override { setenv("PATH", OldPath.c_str(), 1); }

    // Runs ShowAbout; Check sees the open window, then the user presses OK.
    void Show(const std::function<void(TBaseAboutDialog&)>& check, const std::string& file = "",
              bool centreOnDesktop = false) {
        bool seen = false;
        // Must be queued before ShowAbout, which blocks. Capturing by reference works because this
        // function is still running when the timer fires.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TBaseAboutDialog*>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, so seen stays false and neither the
            // check nor the click runs.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // An ASSERT that fails inside check returns from check alone, so the click on OK still
            // follows and the window closes.
            check(*dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        });
        TBaseAboutDialog::ShowAbout(&Owner, centreOnDesktop, file, &Services);
        // Without this, a ShowAbout that returned without opening a window would pass with no
        // check having run.
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is gone";
    }

    // Searches by object name at any depth. A missing label gives a marker with its name, so a
    // comparison fails readably instead of using a null pointer.
    static QString Text(QWidget& dialog, const char* name) {
        auto* label = dialog.findChild<QLabel*>(name);
        return label ? label->text() : QString("<missing %1>").arg(name);
    }

    // Hidden pages still count in the tab widget, so they are filtered here; the titles keep their
    // tab order.
    static QStringList VisibleTabs(QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>("InfoPageControl");
        QStringList visible;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                visible << tabs->tabText(i);
        return visible;
    }

    // An empty script with the owner's execute bit is enough to be found on PATH. The unnamed
    // stream closes at the end of its statement, before the permissions change.
    void AddProgram(const char* name) {
        std::filesystem::path program = Programs / name;
        std::ofstream(program) << "#!/bin/sh\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    TTestTmpDir Folder;
    std::filesystem::path Programs;
    std::string OldPath;
    QWidget Owner;
    // Takes the mails, addresses and program starts the window asks for. Entries from several Show
    // calls in one test add up.
    TRecordingDesktopServices Services;
};

TEST_F(AboutBoxTest, WindowAsLaidOut) {
    Show([&](TBaseAboutDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About");
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.size(), QSize(402, 350));
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
        EXPECT_EQ(dialog.parentWidget(), &Owner);
        // Centres are whole pixels, so the limit of two allows for rounding by one in each
        // direction.
        EXPECT_LE((dialog.geometry().center() - Owner.geometry().center()).manhattanLength(), 2);

        auto* tabs = dialog.findChild<QTabWidget*>("InfoPageControl");
        ASSERT_NE(tabs, nullptr);
        // Four pages exist, yet the visible list below has two: the others are hidden, not
        // removed.
        EXPECT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Contact Us");
        EXPECT_EQ(VisibleTabs(dialog), QStringList({"System Info", "Contact Us"}));
        EXPECT_EQ(tabs->geometry(), QRect(6, 140, 306, 166));

        // This program carries the module's version information.
        EXPECT_EQ(Text(dialog, "ProductName"), "Lintor Spell Checker (German-Germany)");
        const TVersionStrings* strings = GetModuleVersionStrings();
        ASSERT_NE(strings, nullptr);
        EXPECT_EQ(Text(dialog, "Version"), "Version " + Q(strings->MajorMinorVersion) + " Build (" +
                                               Q(strings->FileVersion).section('.', 2) + ")");
        EXPECT_TRUE(
            Text(dialog, "Copyright").contains(QString::number(QDate::currentDate().year())));
        EXPECT_TRUE(Text(dialog, "Version").isEmpty() == false);
        EXPECT_TRUE(dialog.findChild<QLabel*>("Version")->font().bold());
        EXPECT_TRUE(dialog.findChild<QLabel*>("Copyright")->font().bold());
        EXPECT_EQ(Text(dialog, "Logo"), Q(BuildSettings::WordMark));

        EXPECT_TRUE(Text(dialog, "ProcessorLabel").startsWith("INTEL "));
        EXPECT_TRUE(Text(dialog, "WinVerLabel").contains(" Build "));
        // The memory table: figures right-aligned under their heads, at the designed columns
        // or right of them, never over the captions or each other.
        auto at = [&](const std::string& name) {
            // The rectangle is relative to the label's parent, so it compares only with labels of
            // the same parent. EXPECT is used because ASSERT cannot stand in a lambda that returns
            // a value.
            auto* label = dialog.findChild<QLabel*>(QString::fromStdString(name));
            EXPECT_NE(label, nullptr) << name;
            return label ? label->geometry() : QRect();
        };
        for (std::string row : {"Physical", "Paging"}) {
            QRect caption = at(row == "Physical" ? "PhysicalMemoryLabel" : "PagingFileLabel");
            QRect total = at(row + "Total");
            QRect available = at(row + "Available");
            EXPECT_FALSE(Text(dialog, (row + "Total").c_str()).isEmpty());
            EXPECT_GE(total.left(), 127) << row;
            EXPECT_GT(total.left(), caption.right()) << row;
            EXPECT_GT(available.left(), total.right()) << row;
            EXPECT_EQ(total.right(), at("TotalLabel").right()) << row;
            EXPECT_EQ(available.right(), at("AvailableLabel").right()) << row;
            EXPECT_GE(total.width(), 49) << row;
            EXPECT_LE(available.right(), dialog.findChild<QWidget*>("SystemSheet")->width());
        }
        // A column that starts at 127 and is 49 wide ends at 127 + 49 - 1 = 175, since QRect's
        // right edge is its last pixel.
        EXPECT_GE(at("TotalLabel").right(), 175);
        EXPECT_EQ(Text(dialog, "EMailLabel"), Q(BuildSettings::ContactEmail));
        EXPECT_EQ(Text(dialog, "PhoneLabel"), Q(BuildSettings::ContactPhone));
        auto* ok = dialog.findChild<QPushButton*>("OkButton");
        EXPECT_TRUE(ok->isDefault());
    });
}

// Does without Show, which would press OK: here Escape alone has to make ShowAbout return.
TEST_F(AboutBoxTest, EscapeClosesIt) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TBaseAboutDialog::ShowAbout(&Owner, false, "", &Services);
    EXPECT_TRUE(seen);
}

TEST_F(AboutBoxTest, CentredOnTheDesktopWhenAsked) {
    // In the corner the owner's centre is (249, 199), so on a larger screen centring on the owner
    // by mistake would fail the check.
    Owner.setGeometry(0, 0, 500, 400);
    Show(
        [&](TBaseAboutDialog& dialog) {
            QPoint screenCentre = Owner.screen()->availableGeometry().center();
            // Within the window frame's margins.
            EXPECT_LE((dialog.frameGeometry().center() - screenCentre).manhattanLength(), 4);
        },
        "", true);
}

TEST_F(AboutBoxTest, LinksOpenMailWebPageAndMap) {
    Show([&](TBaseAboutDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QLabel*>("EMailLabel"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QLabel*>("WebPageLabel"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QLabel*>("AddressLabel2"), Qt::LeftButton);
        // The phone number is no link. The exact lists compared below prove that this click asks
        // for nothing.
        QTest::mouseClick(dialog.findChild<QLabel*>("PhoneLabel"), Qt::LeftButton);
        // Link labels look like links.
        auto* web = dialog.findChild<QLabel*>("WebPageLabel");
        EXPECT_TRUE(web->font().underline());
        EXPECT_EQ(web->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(dialog.findChild<QLabel*>("PhoneLabel")->font().underline());
    });
    EXPECT_EQ(Services.Mails, std::vector<std::u16string>{BuildSettings::ContactEmail});
    std::u16string address =
        std::u16string(BuildSettings::ContactAddress1) + u" " + BuildSettings::ContactAddress2;
    for (char16_t& c : address)
        if (c == u' ')
            c = u'+';
    std::u16string map = BuildSettings::MapTemplate;
    // The template must contain %s, as replace throws when given the npos of a failed find.
    map.replace(map.find(u"%s"), 2, address);
    EXPECT_EQ(Services.OpenedUrls, (std::vector<std::u16string>{BuildSettings::ContactWeb, map}));
    EXPECT_TRUE(Services.StartedPrograms.empty());
}

// The program appears between two windows, so the second has to search PATH again instead of
// keeping the first answer.
TEST_F(AboutBoxTest, SystemInfoButtonStartsTheDesktopsProgram) {
    Show([&](TBaseAboutDialog& dialog) {
        auto* button = dialog.findChild<QPushButton*>("SystemInfoButton");
        EXPECT_EQ(button->text(), "&System Info...");
        EXPECT_FALSE(button->isEnabled()) << "no such program on PATH";
        QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_TRUE(Services.StartedPrograms.empty());

    AddProgram("hardinfo");
    Show([&](TBaseAboutDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>("InfoPageControl");
        // The window opens on Contact Us, so page 0 is brought to the front before the click.
        tabs->setCurrentIndex(0);
        auto* button = dialog.findChild<QPushButton*>("SystemInfoButton");
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    // The service receives the full path that was found, not the bare program name.
    EXPECT_EQ(Services.StartedPrograms, std::vector<std::string>{(Programs / "hardinfo").string()});
}

TEST_F(AboutBoxTest, AnotherModulesVersionAndComments) {
    // There is no FileVersion string among the entries, so the expected "2.3 Build (4.5)" can come
    // only from this fixed block.
    const auto fixed = FixedFileInfoBytes(2, 3, 4, 5);
    const std::vector<TVersionEntry> entries = {
        {"\\", std::string_view(fixed.data(), fixed.size())},
        {"\\StringFileInfo\\0C0A04E4\\FileDescription", "Wörterprüfung"},
        {"\\StringFileInfo\\0C0A04E4\\LegalCopyright", "(c) Beispiel GmbH"},
        {"\\StringFileInfo\\0C0A04E4\\Comments", "Nur zum Testen."},
    };
    std::string module = Folder.Path + "/other.so";
    std::ofstream(module, std::ios::binary)
        << ElfImage({{VersionSectionName, EncodeVersionResource(entries)}});
    Show(
        [&](TBaseAboutDialog& dialog) {
            EXPECT_EQ(Text(dialog, "ProductName"), "Wörterprüfung");
            EXPECT_EQ(Text(dialog, "Version"), "Version 2.3 Build (4.5)");
            EXPECT_EQ(Text(dialog, "Copyright"), "(c) Beispiel GmbH");
            // The Comments page shows up because the module has a comment text; the run without
            // version information hides it.
            EXPECT_EQ(VisibleTabs(dialog), QStringList({"System Info", "Contact Us", "Comments"}));
            EXPECT_EQ(Text(dialog, "CommentsText"), "Nur zum Testen.");
        },
        module);

    // Without version information: the application's title, 1.0.0.0, the template's year.
    Show(
        [&](TBaseAboutDialog& dialog) {
            EXPECT_EQ(Text(dialog, "ProductName"), "Lintor host");
            EXPECT_EQ(Text(dialog, "Version"), "Version 1.0 Build (0.0)");
            std::u16string copyright = BuildSettings::CopyrightTemplate;
            copyright.replace(copyright.find(u"%d"), 2,
                              QString::number(QDate::currentDate().year()).toStdU16String());
            EXPECT_EQ(Text(dialog, "Copyright"), Q(copyright));
            EXPECT_EQ(VisibleTabs(dialog), QStringList({"System Info", "Contact Us"}));
        },
        Folder.Path + "/missing.so");
}

// Only the clipboard: the other services would start programs.
TEST_F(AboutBoxTest, ToolkitClipboardTakesTheTextWhole) {
    // Line ends, the tab, the final break and a character that needs two UTF-16 units must all
    // come back unchanged.
    const std::u16string text = u"Ärger\r\nStraße\t12\r\n\U0001F600\r\n";
    QtDesktopServices().SetClipboardText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), text);
}

} // namespace
