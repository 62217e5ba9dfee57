/*
 * Drives a review dialog with simulated keys and clicks and reads back what it holds, for
 * GoogleTest cases. A global environment creates the one QApplication before any suite runs. Open
 * then fills the segments, builds the dialog, runs the check and shows the window, so it has to
 * come before the helpers that use Dialog. The input helpers send their events and then call Idle,
 * so that deferred updates are done before a test reads any state.
 */
#include "WindowFixture.h"

#include <cstdlib>

#include <QEventLoop>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "engine/USpellerSpanish.h"
#include "platform/Locale.h"
#include "plugin/UApplication.h"

namespace WindowTest {

using namespace Lintor;

std::string A(const std::u16string& text) {
    // The length is passed explicitly, so an embedded zero character does not cut the text short.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string A(const QString& text) {
    return text.toStdString();
}

// XQZW stands in two targets and also in the first source, Quxbar and quxbar differ only in case,
// and Blorf, Blorfs and blorf2 are near variants of one word.
std::vector<std::pair<std::u16string, std::u16string>> GermanSegments() {
    return {
        {u"We saw XQZW.", u"Wir sahen Quxbar und XQZW im Haus."},
        {u"The protocol is missing.", u"Das XQZW Protokoll fehlt."},
        {u"A Flumbo comes.", u"Ein Flumbo kommt, ein quxbar auch."},
        {u"Nothing here.", u"Der Blorf ist da, Blorfs nicht, und blorf2 auch."},
    };
}

namespace {

// The tests' own application, gone before the toolkit's statics are at program exit.
class TApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform plugin while QApplication is being constructed, so the variable
        // has to be set first.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("LINTOR_REVIEW");
        Application = std::make_unique<QApplication>(Argc, Argv);
    }
    void TearDown() override { Application.reset(); }

private:
    // QApplication keeps references to argc and argv for its whole life, so they are members
    // declared before it and outlive it.
    int Argc = 1;
    char Name[20] = "review_window_tests";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QApplication> Application;
};

// GoogleTest takes ownership of the environment and deletes it. The variable exists only so that
// registration happens during static initialisation, before the tests run.
[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

void ReviewWindow::SetUpTestSuite() {
    ASSERT_TRUE(EnsureApplication());
}

void ReviewWindow::SetUp() {
    Platform::SetLocaleOverride("en_US");
}

void ReviewWindow::TearDown() {
    // The dialog goes first, then the loop runs once more to deliver events still pending, and
    // only then is the locale override lifted.
    Dialog.reset();
    Idle();
    Platform::SetLocaleOverride(std::nullopt);
}

void ReviewWindow::Open(std::uint16_t modeAndOptions,
                        std::vector<std::pair<std::u16string, std::u16string>> segments) {
    // Ids count up from 10, so four segments get 10 to 13.
    int id = 10;
    for (auto& [source, target] : segments)
        Segments.Add(id++, source, target);
    Dialog = std::make_unique<TSpellerConfirmDialog>();
    State().Init(modeAndOptions, Segments, MisspelledWords, FalseAlarmWords,
                 std::make_shared<TSpellerSpanish>());
    // A failed assertion returns from Open only: the calling test goes on, with a dialog that was
    // never shown.
    ASSERT_TRUE(State().DoSpellCheck(false));
    Dialog->show();
    // Alt shortcuts and keyboard focus need an active window, so the later key helpers depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    Idle();
}

void ReviewWindow::Idle() {
    // The loop blocks for a moment, which is when the idle hook runs.
    for (int i = 0; i < 2; ++i) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

std::vector<std::string> ReviewWindow::Unknown() const {
    std::vector<std::string> texts;
    for (int i = 0; i < State().UnknownWords.Count(); ++i)
        texts.push_back(A(State().UnknownWords.Words(i)->Text));
    return texts;
}

std::vector<std::string> ReviewWindow::Excluded() const {
    // What the list box shows.
    std::vector<std::string> texts;
    auto* box = Dialog->findChild<QListView*>("ExcludedListBox");
    // Without a list box the condition fails at once and the result is empty.
    for (int row = 0; box && row < box->model()->rowCount(); ++row)
        texts.push_back(A(box->model()->index(row, 0).data().toString()));
    return texts;
}

std::string ReviewWindow::FocusedName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "";
}

void ReviewWindow::Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    Idle();
}

void ReviewWindow::FocusWordList() {
    QTest::keyClick(Dialog.get(), Qt::Key_U, Qt::AltModifier);
    Idle();
    ASSERT_EQ(FocusedName(), "WordListView");
}

void ReviewWindow::FocusExcludedList() {
    // The label's accelerator letter follows the working mode.
    QString caption = Find<QLabel>("ExcludedLabel")->text();
    // With a caption such as "E&xtra", amp is 1 and the key sent is Alt+x.
    qsizetype amp = caption.indexOf('&');
    ASSERT_GE(amp, 0);
    QTest::keyClick(Dialog.get(), caption.at(amp + 1).toLower().toLatin1(), Qt::AltModifier);
    Idle();
    ASSERT_EQ(FocusedName(), "ExcludedListBox");
}

void ReviewWindow::ClickWord(const std::string& text, Qt::KeyboardModifiers modifiers) {
    auto* view = Find<QTreeView>("WordListView");
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QModelIndex index = view->model()->index(row, 0);
        if (A(index.data().toString()) != text)
            continue;
        // A row outside the viewport cannot be hit, so it is scrolled in before its rectangle is
        // taken.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(index).center());
        Idle();
        return;
    }
    ADD_FAILURE() << "no row " << text;
}

void ReviewWindow::ClickExcluded(const std::string& text, Qt::KeyboardModifiers modifiers,
                                 bool doubleClick) {
    auto* box = Find<QListView>("ExcludedListBox");
    for (int row = 0; row < box->model()->rowCount(); ++row) {
        QModelIndex index = box->model()->index(row, 0);
        if (A(index.data().toString()) != text)
            continue;
        QPoint at = box->visualRect(index).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, modifiers, at);
        // This comes on top of the single click above, with the same modifiers and position.
        if (doubleClick)
            QTest::mouseDClick(box->viewport(), Qt::LeftButton, modifiers, at);
        Idle();
        return;
    }
    ADD_FAILURE() << "no entry " << text;
}

std::vector<std::string> ReviewWindow::Captions(QMenu* menu) {
    std::vector<std::string> captions;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        // Hidden actions are left out, separators become "-", and an accelerator's ampersand stays
        // in the caption.
        captions.push_back(action->isSeparator() ? "-" : A(action->text()));
    }
    return captions;
}

void ReviewWindow::PickFromButtonMenu(const char* button, const char* menuName,
                                      const std::string& caption) {
    auto* menu = Find<QMenu>(menuName);
    bool picked = false;
    // The menu runs while it is open: pick the item once it shows.
    QTimer::singleShot(50, [&] {
        for (QAction* action : menu->actions())
            if (A(action->text()) == caption && action->isVisible()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                picked = true;
            }
        // An unmatched caption must still close the menu, or its nested loop would keep the click
        // below from returning.
        if (!picked)
            menu->close();
    });
    QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
    // The timer's lambda refers to locals here, so this wait outlasts its 50 ms even if the click
    // returns at once.
    QTest::qWait(100);
    Idle();
    EXPECT_TRUE(picked) << caption << " in " << menuName;
}

} // namespace WindowTest
