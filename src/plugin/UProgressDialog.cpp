/*
 * Shows the progress of a run in a Qt window with counters, a bar and a Cancel button. OpenWindow
 * creates the widgets, and UpdateCounters copies the dialog's numbers into them. Without a window
 * the display methods do nothing, so a run can go on unseen. Cancel stops no work itself: it sets
 * a flag and hides the window, and TDeclareSpeller asks for that flag between segments and before
 * the review.
 */
#include "plugin/UProgressDialog.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "platform/Locale.h"
#include "plugin/UApplication.h"

namespace Lintor {

namespace {

// A tool window without title-bar buttons; only Cancel ends it, so closing is refused.
class TProgressForm : public QWidget {
public:
    TProgressForm()
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

protected:
    // Ignoring the event keeps the window open. Hiding it from SetCancelled still works, as hide()
    // sends no close event.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QString NumberText(std::int32_t value) {
    std::u16string text = Platform::FormatGrouped(value);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Form owns the other widgets as their Qt parent, so the raw pointers are only for access and
// become invalid together with it.
struct TProgressDialog::TWindow {
    TProgressForm Form;
    QLineEdit* SegmentCountEdit = nullptr;
    QLineEdit* CorrectEdit = nullptr;
    QLineEdit* WithErrorsEdit = nullptr;
    QLineEdit* WordCountEdit = nullptr;
    QLineEdit* WordErrorEdit = nullptr;
    QPushButton* CancelButton = nullptr;
    QProgressBar* MainProgressBar = nullptr;

    explicit TWindow(TProgressDialog& owner) {
        Form.setObjectName("ProgressDialog");
        Form.setWindowTitle("Kelvo Lintor Spell Checker");
        QFont font("Tahoma");
        font.setPixelSize(11);
        Form.setFont(font);
        AddLabel("Label1", "Segments:", 8, 13);
        SegmentCountEdit = AddEdit("SegmentCountEdit", 96, 8);
        AddLabel("Label5", "Correct:", 32, 35);
        CorrectEdit = AddEdit("CorrectEdit", 96, 32);
        AddLabel("Label2", "With Errors:", 32, 56);
        WithErrorsEdit = AddEdit("WithErrorsEdit", 96, 53);
        AddLabel("Label3", "Words:", 8, 80);
        WordCountEdit = AddEdit("WordCountEdit", 96, 75);
        AddLabel("Label4", "Unknown:", 32, 99);
        WordErrorEdit = AddEdit("WordErrorEdit", 96, 96);
        CancelButton = new QPushButton("Cancel", &Form);
        CancelButton->setObjectName("CancelButton");
        CancelButton->setGeometry(176, 8, 65, 25);
        // The handler keeps a reference to the dialog, so the window must not outlive its owner.
        QObject::connect(CancelButton, &QPushButton::clicked, [&owner] {
            owner.SetCancelled(true);
            ProcessPendingMessages();
        });
        MainProgressBar = new QProgressBar(&Form);
        MainProgressBar->setObjectName("MainProgressBar");
        MainProgressBar->setGeometry(8, 123, 234, 17);
        MainProgressBar->setRange(0, 100);
        MainProgressBar->setValue(0);
        // The user cannot resize it.
        Form.setFixedSize(250, 149);
        // Centring needs the final size, so it follows setFixedSize: for 250 by 149 the form's
        // centre is (124, 74). Without a primary screen the position is left to the system.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            Form.move(screen->availableGeometry().center() - Form.rect().center());
    }

    void AddLabel(const char* name, const char* text, int left, int top) {
        auto* label = new QLabel(text, &Form);
        label->setObjectName(name);
        label->move(left, top);
    }

    QLineEdit* AddEdit(const char* name, int left, int top) {
        auto* edit = new QLineEdit("0", &Form);
        edit->setObjectName(name);
        edit->setGeometry(left, top, 65, 21);
        // The fields only display numbers: they accept no typing, and without focus they show no
        // cursor.
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    }
};

// Deletion has to happen where TWindow is a complete type, which it is only in this source file.
void TProgressDialog::TWindowDeleter::operator()(TWindow* window) const {
    delete window;
}

void TProgressDialog::OpenWindow() {
    if (EnsureApplication())
        Window.reset(new TWindow(*this));
}

void TProgressDialog::ProcessMessages() {
    ProcessPendingMessages();
}

// Setting the flag back to false does not bring the window back; that takes a call to Show.
void TProgressDialog::SetCancelled(bool value) {
    if (value == FCancelled)
        return;
    FCancelled = value;
    if (value && Window)
        Window->Form.hide();
}

bool TProgressDialog::IsVisible() const {
    return Window && Window->Form.isVisible();
}

void TProgressDialog::Show() {
    // A cancelled dialog stays hidden even when asked to show again.
    if (Window && !FCancelled)
        Window->Form.show();
}

void TProgressDialog::BringToFront() {
    if (Window && Window->Form.isVisible()) {
        Window->Form.raise();
        Window->Form.activateWindow();
    }
}

void TProgressDialog::UpdateCounters() {
    if (!Window)
        return;
    Window->SegmentCountEdit->setText(NumberText(SegmentCount));
    Window->CorrectEdit->setText(NumberText(CheckedCount));
    Window->WithErrorsEdit->setText(NumberText(ErrorSegmentCount));
    Window->WordCountEdit->setText(NumberText(WordCount));
    Window->WordErrorEdit->setText(NumberText(UnknownCount));
    // Multiplying in 64 bits matters for large counts: 30,000,000 * 100 no longer fits in 32 bits.
    // The division rounds down, so 2 of 3 gives 66 and 100 appears only once every segment is
    // checked; zero segments give 0 instead of a division by zero.
    int percent =
        SegmentCount > 0
            ? static_cast<int>(static_cast<std::int64_t>(CheckedCount) * 100 / SegmentCount)
            : 0;
    Window->MainProgressBar->setValue(percent);
}

} // namespace Lintor
