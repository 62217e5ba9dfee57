#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "core/ULTSpellerClasses.h"
#include "engine/USpellerSpanish.h"
#include "platform/Locale.h"
#include "review/USpellerConfirmState.h"
#include "review/UWordListWidget.h"

// The list view in a plain window over a review state, with the notifications a review window
// forwards and its idle update, for tests that use it as a user would.
namespace WidgetTest {

// The toolkit's application for the whole test program, on the offscreen platform.
inline QApplication& Application() {
    static int argc = 1;
    static char name[] = "review_widget_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *application;
}

inline QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Lets the event loop run until it is idle, as after each thing the user does.
// Runs the event loop until it has blocked once for want of events, which runs the idle
// update, as after each thing the user does.
inline void Settle() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

// Reports every blank-separated word of a target, or one given word for every target, and
// suggests what it is told.
class TWordSpeller : public Lintor::ILTSpeller {
public:
    bool IsReady() override { return true; }
    std::int32_t CheckSegment(const Lintor::TSegmentData& segment, std::uint8_t,
                              std::int32_t& wordCount, const TOnWord& onWord) override {
        ++Runs;
        QStringList words = Q(segment.Target().ToString()).split(' ', Qt::SkipEmptyParts);
        if (!Reported.isEmpty())
            words = QStringList{Reported};
        wordCount = static_cast<std::int32_t>(words.size());
        for (const QString& word : words)
            onWord(word.toStdU16String());
        return wordCount;
    }
    std::int32_t GetSuggestions(std::u16string_view, Lintor::TStringArray& suggestions) override {
        suggestions = Suggestions;
        return static_cast<std::int32_t>(suggestions.size());
    }
    Lintor::TStringArray Suggestions;
    QString Reported;
    int Runs = 0; // segments checked
};

struct TListWindow : public Lintor::IReviewView {
    // Segments as (source, target); the German speller unless another is given.
    explicit TListWindow(const std::vector<std::pair<std::u16string, std::u16string>>& segments,
                         Lintor::ILTSpellerRef speller = nullptr,
                         std::uint16_t modeAndOptions = 0x0700) {
        int id = 1;
        for (const auto& [source, target] : segments)
            Segments.Add(id++, source, target);
        if (!speller)
            speller = std::make_shared<Lintor::TSpellerSpanish>();
        State.SetView(this);
        State.Clock = [] { return 0u; };
        State.Init(modeAndOptions, Segments, MisspelledWords, FalseAlarmWords, speller);

        Window.setObjectName("Window");
        auto* layout = new QVBoxLayout(&Window);
        Other = new QLineEdit(&Window);
        Other->setObjectName("Other");
        List = new Lintor::TWordListWidget(State, &Window);
        List->Clock = [this] { return Now; };
        layout->addWidget(Other);
        layout->addWidget(List);
        Window.resize(600, 400);
        Idle = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, List,
            [this] { State.MainActionListUpdate(false, List->viewport()->width()); });
    }
    ~TListWindow() override {
        QObject::disconnect(Idle);
        State.SetView(nullptr);
    }

    // Runs the check and shows the window with the list focused, as the review window opens.
    void Open() {
        State.DoSpellCheck(false);
        Window.show();
        QApplication::setActiveWindow(&Window);
        List->setFocus(Qt::OtherFocusReason);
        // The pointer starts away from the list: the toolkit drops moves to where it is.
        QTest::mouseMove(Other);
        Settle();
    }

    std::vector<std::string> Words() const {
        std::vector<std::string> words;
        for (int i = 0; i < State.UnknownWords.Count(); ++i)
            words.push_back(Q(State.UnknownWords.Words(i)->Text).toStdString());
        return words;
    }
    std::vector<std::string> Selected() const {
        std::vector<std::string> words;
        for (int i = 0; i < State.UnknownWords.Count(); ++i)
            if (State.WordListRows.Selected(i))
                words.push_back(Q(State.UnknownWords.Words(i)->Text).toStdString());
        return words;
    }
    std::string Focused() const {
        int row = State.WordListRows.FocusedRow();
        return row < 0 ? "" : Q(State.UnknownWords.Words(row)->Text).toStdString();
    }
    std::vector<std::string> Excluded() const {
        std::vector<std::string> words;
        for (int i = 0; i < State.ExcludedList.Count(); ++i)
            words.push_back(Q(State.ExcludedList.Items(i).Text).toStdString());
        return words;
    }
    int Row(const std::string& text) const {
        return State.UnknownWords.IndexOfText(QString::fromStdString(text).toStdU16String());
    }
    // The centre of a cell in the list's viewport.
    QPoint Cell(int row, int column) const {
        return List->visualRect(List->model()->index(row, column)).center();
    }

    // What a review window forwards.
    void RowCountChanged(int rowCount) override { List->RowCountChanged(rowCount); }
    void ListsChanged() override { List->ListsChanged(); }
    void SuspendRepaint() override { List->SuspendRepaint(); }
    void ResumeRepaint() override { List->ResumeRepaint(); }
    void ScrollIntoView(int row) override { List->ScrollIntoView(row); }
    void FocusList(Lintor::TReviewList list) override {
        if (list == Lintor::TReviewList::WordListView && List->isVisible())
            List->setFocus(Qt::OtherFocusReason);
    }
    void RefitColumns() override { List->RefitColumns(); }
    void RepaintWordList() override { List->RepaintWordList(); }

    // The application comes before any widget.
    QApplication& App = Application();
    Lintor::TSegmentList Segments;
    Lintor::TUnknownWordList MisspelledWords;
    Lintor::TUnknownWordList FalseAlarmWords;
    Lintor::TSpellerConfirmState State;
    QWidget Window;
    QLineEdit* Other = nullptr;
    Lintor::TWordListWidget* List = nullptr;
    std::uint32_t Now = 1000;
    QMetaObject::Connection Idle;
};

} // namespace WidgetTest
