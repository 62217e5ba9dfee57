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

QString Q(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Puts Text into the edit so that every character keeps its offset: line breaks become the
// document's paragraph breaks one for one, a CR LF pair as a CR and a break.
void SetEditText(QTextEdit* edit, const std::u16string& text) {
    QString plain = Q(text);
    plain.replace(QChar(u'\r'), QChar(0x2028)).replace(QChar(0x2028) + QString(u'\n'), "\u2028\n");
    edit->clear();
    edit->setPlainText(plain);
}

} // namespace

void TSpellerConfirmDialog::InstanceChanged() {
    Mirroring = true;
    if (CurrentSegmentEdit->value() != FState.InstancePosition)
        CurrentSegmentEdit->setValue(FState.InstancePosition);
    Mirroring = false;

    const TInstanceDisplay& display = FState.InstanceDisplay;
    if (SegmentCountLabel->text() != Q(display.CountLabel)) {
        SegmentCountLabel->setText(Q(display.CountLabel));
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
