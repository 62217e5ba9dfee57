// The instance display of the review window: the counter, the "of %d" label and the two rich
// edits, mirrored from the state's instance display.
#include <QLabel>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "review/USpellerConfirmDialog.h"

namespace Lintor {

namespace {

// Puts Text into the edit so that every character keeps its offset: a CR of a CR LF pair
// becomes an invisible zero-width space, a lone CR a line break.
void SetEditText(QTextEdit* edit, const std::u16string& text) {
    QString plain = QString::fromStdU16String(text);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (plain[i] == u'\r')
            plain[i] = i + 1 < plain.size() && plain[i + 1] == u'\n' ? QChar(0x200B) : QChar(u'\n');
    edit->clear();
    edit->setCurrentCharFormat(QTextCharFormat());
    edit->setPlainText(plain);
}

} // namespace

void TSpellerConfirmDialog::InstanceChanged() {
    Mirroring = true;
    if (CurrentSegmentEdit->value() != FState.InstancePosition)
        CurrentSegmentEdit->setValue(FState.InstancePosition);
    Mirroring = false;

    const TInstanceDisplay& display = FState.InstanceDisplay;
    if (SegmentCountLabel->text() != QString::fromStdU16String(display.CountLabel)) {
        SegmentCountLabel->setText(QString::fromStdU16String(display.CountLabel));
        SegmentCountLabel->adjustSize();
    }
    if (Displayed.Source == display.Source && Displayed.Target == display.Target &&
        Displayed.Highlights == display.Highlights)
        return;
    Displayed = display;
    SetEditText(SourceSegmentEdit, display.Source);
    SetEditText(TargetSegmentEdit, display.Target);
    if (display.Highlights.empty())
        return;
    QTextCharFormat highlight;
    highlight.setFontWeight(QFont::Bold);
    highlight.setForeground(Qt::red);
    QTextCursor cursor(TargetSegmentEdit->document());
    for (const TInstanceDisplay::TRange& range : display.Highlights) {
        cursor.setPosition(range.Start);
        cursor.setPosition(range.Start + range.Length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(highlight);
    }
    // The caret stays at the last highlighted occurrence; its selection is not drawn, so that
    // the occurrence shows bold and red while the edit has no focus.
    cursor.clearSelection();
    TargetSegmentEdit->setTextCursor(cursor);
}

} // namespace Lintor
