/*
 * Shows the unknown words as a flat three-column Qt tree view whose content, selection and focus
 * belong to TSpellerConfirmState. The model reads rows from the state on demand and the delegate
 * paints each cell, recording where the highlighted words lie for the suggestion tip. Changes run
 * both ways: the state's selection is copied into Qt by MirrorSelection, and the user's own
 * changes return through selectionChanged and currentChanged. The Mirroring counter stops the
 * first path from triggering the second, and Refitting does the same for column widths set by
 * code.
 */
#include "review/UWordListWidget.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "platform/System.h"
#include "review/USpellerConfirmState.h"

namespace Lintor {

namespace {

QString ToQString(std::u16string_view text) {
    // The characters are copied, so the result may outlive the view it was made from.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Horizontal gaps in pixels. The sample's indent is taken off before its text is fitted.
constexpr int TextIndent = 4;
constexpr int SampleIndent = 2;
constexpr int InstancesRightGap = 6;

} // namespace

// The rows as the list asks for them: nothing is stored, each drawn row is read from the
// state's UnknownWords.
class TWordListWidget::TData : public QAbstractTableModel {
public:
    // Only a reference is kept, so the state must outlive the model.
    explicit TData(TSpellerConfirmState& state, QObject* parent)
        : QAbstractTableModel(parent), State(state) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The count is read live. A valid parent has no children, which keeps the tree flat.
        return parent.isValid() ? 0 : State.UnknownWords.Count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The row is checked against the current count because an index made earlier may lie
        // beyond a list that has since become shorter.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        const TUnknownWord& word = *State.UnknownWords.Words(index.row());
        if (index.column() == 0)
            return ToQString(word.Text);
        if (index.column() == 1)
            return QString::number(word.Segments.size());
        // The Sample column has no model text, since its content depends on the cell's width and
        // font; the delegate builds it while painting.
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole) {
            static const char* const captions[] = {"Word", "Instances", "Sample"};
            return section >= 0 && section < 3 ? QString(captions[section]) : QString();
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(section == 1 ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // There is no stored data to replace. The empty pair makes the attached view drop its old
    // indexes and ask for the row count again.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    TSpellerConfirmState& State;
};

// Draws every cell from the state: colours, the focused row's "%d of %d" and the fitted sample.
class TWordListWidget::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TWordListWidget& view) : QStyledItemDelegate(&view), View(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const TSpellerConfirmState& state = View.State;
        int row = index.row();
        // A paint may arrive for a row that the state no longer has, and Words must not be asked
        // for it.
        if (row < 0 || row >= state.UnknownWords.Count())
            return;
        const TUnknownWord& word = *state.UnknownWords.Words(row);
        TCellDrawState cell;
        cell.Column = index.column();
        // Selection and focus mark come from the state's rows and not from the option's flags, so
        // the drawing follows the state even before Qt's selection has been brought in line.
        cell.Selected = state.WordListRows.Selected(row);
        cell.FocusMark = state.WordListRows.FocusedRow() == row;
        cell.ListFocused = View.hasFocus();
        cell.SortColumn = state.SortColumn;
        cell.ColorDepth = View.ColorDepth;
        TItemColors colors = GetCellColors(cell);

        // The clip, pen and font set below would otherwise carry over into the next cell. The clip
        // also cuts off sample text that is wider than its cell.
        painter->save();
        QRect rect = option.rect;
        painter->setClipRect(rect);
        painter->fillRect(rect, View.Color(colors.Background));
        painter->setPen(View.Color(colors.Text));
        painter->setFont(option.font);
        switch (cell.Column) {
        case 0:
            // The indent is taken from both sides: a cell 200 pixels wide leaves 192 for the text,
            // and the rest is elided.
            DrawText(painter, rect.adjusted(TextIndent, 0, -TextIndent, 0), ToQString(word.Text),
                     Qt::AlignLeft);
            break;
        case 1:
            DrawInstances(painter, option, rect, row, cell.FocusMark);
            break;
        default:
            DrawSample(painter, option, rect, word, row, cell.FocusMark, colors);
            break;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Two pixels above the font height is the least row height; RowsShown falls back on the
        // same figure when there is no row to measure.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 2));
        return size;
    }

private:
    static void DrawText(QPainter* painter, const QRect& rect, const QString& text,
                         Qt::Alignment alignment) {
        QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width(),
                                                          Qt::TextSingleLine);
        painter->drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                          shown);
    }

    void DrawInstances(QPainter* painter, const QStyleOptionViewItem& option, QRect rect, int row,
                       bool focusMark) const {
        rect.setRight(rect.right() - InstancesRightGap);
        QString text = ToQString(View.State.InstancesCellText(row));
        // Only the focused row's text is made smaller when it does not fit, for example from 9 to
        // 7 points, and moved down by 2 pixels. Text on other rows is elided by DrawText.
        if (focusMark && painter->fontMetrics().horizontalAdvance(text) > rect.width()) {
            QFont smaller = option.font;
            // A font sized in pixels reports a point size of -1, so its pixel size is reduced
            // instead. Both branches stop at 1, as Qt does not accept a size of zero or less.
            if (smaller.pointSizeF() > 0)
                smaller.setPointSizeF(std::max(1.0, smaller.pointSizeF() - 2));
            else
                smaller.setPixelSize(std::max(1, smaller.pixelSize() - 2));
            painter->setFont(smaller);
            rect.translate(0, 2);
        }
        DrawText(painter, rect, text, Qt::AlignRight);
    }

    void DrawSample(QPainter* painter, const QStyleOptionViewItem& option, QRect rect,
                    const TUnknownWord& word, int row, bool focusMark,
                    const TItemColors& colors) const {
        rect.setLeft(rect.left() + SampleIndent);
        const TSegmentData* segment = SampleSegment(word, focusMark, View.State.InstancePosition);
        if (!segment)
            return;
        // Measured with the cell's normal font, before the underlined one is set for the word.
        QFontMetrics metrics = painter->fontMetrics();
        auto width = [&metrics](std::u16string_view text) {
            return metrics.horizontalAdvance(ToQString(text));
        };
        TSampleText sample =
            GetSampleText(segment->Target().ToString(), word.Text, rect.width(), width);
        // The word was not found in the sample. The slot is cleared so that a rectangle from an
        // earlier paint does not go on arming the tip.
        if (sample.Length <= 0) {
            View.Tip.ForgetWordRect(row, View.TopRow(), View.RowsShown());
            if (!sample.Display.empty())
                DrawText(painter, rect, ToQString(sample.Display), Qt::AlignLeft);
            return;
        }
        std::u16string_view display = sample.Display;
        // Draws one piece at the current left edge and returns its advance. The caller moves the
        // edge by that amount, so before, word and after follow one another on a line.
        auto piece = [&](std::u16string_view text) {
            QString shown = ToQString(text);
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            int advance = painter->fontMetrics().horizontalAdvance(shown);
            return advance;
        };
        // Position is 1-based: 14 means that 13 characters, leading dots included, come before the
        // word.
        std::size_t start = static_cast<std::size_t>(sample.Position - 1);
        std::size_t length = static_cast<std::size_t>(sample.Length);
        rect.setLeft(rect.left() + piece(display.substr(0, start)));

        QFont underlined = option.font;
        underlined.setUnderline(true);
        painter->setFont(underlined);
        QString wordText = ToQString(display.substr(start, length));
        int wordWidth = painter->fontMetrics().horizontalAdvance(wordText);
        // The word's background has to be filled before its text is drawn, or it would cover the
        // letters.
        painter->fillRect(QRect(rect.left(), rect.top(), wordWidth, rect.height()),
                          View.Color(colors.WordBackground));
        painter->setPen(View.Color(colors.WordText));
        piece(display.substr(start, length));
        // The rectangle is stored in viewport coordinates, the same ones in which mouse moves are
        // tested. Its left edge must be recorded before rect moves on past the word.
        View.Tip.RecordWordRect(row, View.TopRow(), View.RowsShown(), rect.left(), rect.top(),
                                rect.bottom(), wordWidth);
        rect.setLeft(rect.left() + wordWidth);

        // The rest of the sample goes back to the plain font and the row's colour.
        painter->setFont(option.font);
        painter->setPen(View.Color(colors.Text));
        if (start + length < display.size())
            piece(display.substr(start + length));
    }

    TWordListWidget& View;
};

// The model and the delegate are created as children of the widget, so Qt deletes them with it;
// setModel and setItemDelegate alone do not take ownership.
TWordListWidget::TWordListWidget(TSpellerConfirmState& state, QWidget* parent)
    : QTreeView(parent), Clock(Platform::TickCount), State(state), Data(new TData(state, this)),
      Delegate(new TDelegate(*this)) {
    setObjectName("WordListView");
    setModel(Data);
    setItemDelegate(Delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Qt may then measure one row for all. RowsShown relies on this when it takes the height of
    // row 0 for every row.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // The order of the rows belongs to the state. Header clicks are passed to it below instead of
    // being sorted by Qt.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, moves arrive only while a button is held, and the tip would not be armed
    // by hovering.
    setMouseTracking(true);
    setTextElideMode(Qt::ElideRight);

    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(false);
    // Lets RefitColumns shrink the Sample column to nothing. The other two columns get their
    // minimums in SectionResized.
    columns->setMinimumSectionSize(0);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->resizeSection(0, WordColumnWidth);
    columns->resizeSection(1, InstancesColumnWidth);
    // Mouse presses on the header go to its viewport, so the filter has to sit there to see a
    // divider drag begin and end.
    columns->viewport()->installEventFilter(this);
    connect(columns, &QHeaderView::sectionClicked, this,
            [this](int column) { State.WordListViewColumnClick(column); });
    // Connected after the initial widths are set, so those do not count as a resize by the user.
    connect(columns, &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) {
                SectionResized(logical, oldSize, newSize);
            });
    // A divider double-click fits the column to its rows first; the Sample column follows.
    connect(columns, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int) { State.WordListViewColumnsResized(); });

    // The depth decides whether the shaded sort column is written in blue. Without a screen the
    // member keeps its earlier value.
    if (QScreen* screen = this->screen())
        ColorDepth = screen->depth();
    const QPalette colors = palette();
    // Colors is indexed by the enum's value, so a colour added to TSystemColor also needs an entry
    // here.
    Colors[static_cast<int>(TSystemColor::Window)] = colors.color(QPalette::Base);
    Colors[static_cast<int>(TSystemColor::WindowText)] = colors.color(QPalette::Text);
    Colors[static_cast<int>(TSystemColor::InfoBackground)] = colors.color(QPalette::ToolTipBase);
    Colors[static_cast<int>(TSystemColor::Highlight)] =
        colors.color(QPalette::Active, QPalette::Highlight);
    // The desktop has no caption colours here; these are the classic ones.
    Colors[static_cast<int>(TSystemColor::GradientInactiveCaption)] = QColor(0xD7, 0xE4, 0xF2);
    Colors[static_cast<int>(TSystemColor::InactiveCaption)] = QColor(0xBF, 0xCD, 0xDB);
    Colors[static_cast<int>(TSystemColor::ButtonFace)] = colors.color(QPalette::Button);
    Colors[static_cast<int>(TSystemColor::Red)] = QColor(0xFF, 0, 0);
    Colors[static_cast<int>(TSystemColor::Blue)] = QColor(0, 0, 0xFF);
    // An invalid timer makes the first typed key start a new search text.
    TypedTimer.invalidate();
}

TWordListWidget::~TWordListWidget() = default;

QColor TWordListWidget::Color(TSystemColor color) const {
    return Colors[static_cast<int>(color)];
}

void TWordListWidget::RowCountChanged(int /*rowCount*/) {
    // A reset forgets the toolkit's selection and the header's sizes; the state knows the
    // former and the latter are put back.
    int scroll = verticalScrollBar()->value();
    int horizontal = horizontalScrollBar()->value();
    int widths[3] = {columnWidth(0), columnWidth(1), columnWidth(2)};
    // The reset clears Qt's selection and current row. While Mirroring is above zero these changes
    // are not written back, so the state's selection survives and can be restored below.
    ++Mirroring;
    Data->Reset();
    // Setting the widths fires sectionResized. Refitting keeps this from enforcing minimums or
    // being taken for a divider drag.
    Refitting = true;
    for (int column = 0; column < 3; ++column)
        header()->resizeSection(column, widths[column]);
    Refitting = false;
    --Mirroring;
    // A scroll bar clamps its value to its range, so the positions are put back after the rows and
    // widths.
    verticalScrollBar()->setValue(scroll);
    horizontalScrollBar()->setValue(horizontal);
    MirrorSelection();
}

void TWordListWidget::ListsChanged() {
    MirrorSelection();
    viewport()->update();
}

void TWordListWidget::SuspendRepaint() {
    // Qt keeps a simple flag here and no count: after several suspends, a single ResumeRepaint
    // turns painting on again.
    setUpdatesEnabled(false);
}

void TWordListWidget::ResumeRepaint() {
    setUpdatesEnabled(true);
    viewport()->update();
}

void TWordListWidget::ScrollIntoView(int row) {
    if (row < 0 || row >= Data->rowCount())
        return;
    QModelIndex index = Data->index(row, 0);
    // Partly visible is enough.
    if (visualRect(index).intersects(viewport()->rect()))
        return;
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void TWordListWidget::RefitColumns() {
    // The Sample column takes what the other two leave: a viewport of 600 with columns of 150 and
    // 80 gives 370. If they already fill the viewport, the result is 0.
    int rest = viewport()->width() - columnWidth(0) - columnWidth(1);
    Refitting = true;
    header()->resizeSection(2, std::max(0, rest));
    Refitting = false;
}

void TWordListWidget::RepaintWordList() {
    viewport()->update();
}

int TWordListWidget::TopRow() const {
    // Looks up the row at the viewport's top left corner. The result is -1 when no cell lies
    // there, as in an empty list, and the tip's rectangles are then left alone.
    QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : -1;
}

int TWordListWidget::RowsShown() const {
    // An empty list has no row to measure and gives 0, so the height is estimated from the font,
    // which also avoids a division by zero.
    int height = rowHeight(Data->index(0, 0));
    if (height <= 0)
        height = std::max(1, fontMetrics().height() + 2);
    // Only whole rows count: 205 pixels with rows of 20 give 10. A partly visible eleventh row has
    // slot 10, which lies outside the recorded ones.
    return std::max(1, viewport()->height() / height);
}

void TWordListWidget::MirrorSelection() {
    ++Mirroring;
    const TWordListRows& rows = State.WordListRows;
    // The state and the model may differ in length for a moment; the smaller count keeps each
    // index valid in both.
    int count = std::min(rows.RowCount(), Data->rowCount());
    QItemSelection selection;
    // Neighbouring selected rows are joined into one range, so rows 2, 3, 4 and 7 become 2 to 4
    // and 7 to 7. This keeps the selection small when many rows are selected.
    for (int row = 0; row < count;) {
        if (!rows.Selected(row)) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < count && rows.Selected(last + 1))
            ++last;
        selection.select(Data->index(row, 0), Data->index(last, 2));
        row = last + 1;
    }
    // With auto scroll on, a change of the current index would scroll the list to it. Copying the
    // state must not move the view, so it is switched off and put back afterwards.
    bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    int focused = rows.FocusedRow();
    // The current index is set with NoUpdate so that it leaves the selection alone; the next call
    // then replaces the whole selection at once.
    selectionModel()->setCurrentIndex(focused >= 0 && focused < count ? Data->index(focused, 0)
                                                                      : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(scrolls);
    --Mirroring;
    viewport()->update();
}

void TWordListWidget::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    // The change came from the state itself, so writing it back would alter the rows while they
    // are being copied.
    if (Mirroring)
        return;
    TWordListRows& rows = State.WordListRows;
    // Qt reports only the differences, so rows not named here keep their state. Deselected rows
    // are handled first, which leaves a row named in both lists selected.
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.SetSelected(row, false);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.SetSelected(row, true);
    viewport()->update();
}

void TWordListWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // No current row is passed on as -1, the value MirrorSelection turns back into an invalid
    // index.
    if (!Mirroring)
        State.WordListRows.SetFocusedRow(current.isValid() ? current.row() : -1);
    viewport()->update();
}

void TWordListWidget::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // The repaint that follows is needed because highlighted rows have other colours when the list
    // has the focus.
    State.WordListViewEnter();
    viewport()->update();
}

void TWordListWidget::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    // A popup menu over the list hands the focus back when it closes.
    if (event->reason() != Qt::PopupFocusReason)
        State.WordListViewExit();
    viewport()->update();
}

void TWordListWidget::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that Enter on the keypad acts like Return. With Shift, Ctrl
    // or Alt held, the key goes to the tree view as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        State.WordListViewDblClick();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TWordListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        State.WordListViewDblClick();
}

void TWordListWidget::mouseMoveEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    // The position is in viewport coordinates, as are the recorded rectangles. RowsShown limits
    // the test to the slots in use.
    Tip.WordListViewMouseMove(at.x(), at.y(), RowsShown());
    QTreeView::mouseMoveEvent(event);
}

bool TWordListWidget::viewportEvent(QEvent* event) {
    // Only tooltip requests are handled here; other viewport events, painting and mouse input
    // among them, must reach the base class.
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QModelIndex index = indexAt(help->pos());
    std::u16string text;
    // The word of the row under the pointer is passed along, so that a tip filled for one row is
    // dropped when the request comes from another.
    if (index.isValid() && index.row() < State.UnknownWords.Count())
        text = Tip.WordListViewInfoTip(State.UnknownWords.Words(index.row())->Text,
                                       State.Speller.get(), Clock());
    // An empty text hides a tip that is still on screen. Returning true keeps the base class from
    // showing one of its own.
    if (text.empty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QString shown = ToQString(text);
    // The tip text separates its lines with CR LF, while Qt breaks lines at LF.
    shown.replace("\r\n", "\n");
    QToolTip::showText(help->globalPos(), shown, viewport(), QRect(),
                       static_cast<int>(TWordListViewState::TipShowTime));
    return true;
}

bool TWordListWidget::eventFilter(QObject* watched, QEvent* event) {
    // A finished divider drag: the header resized a section between press and release.
    if (watched == header()->viewport()) {
        // A press clears the flag, SectionResized sets it during the drag and the release reads
        // it. The state is thus told once at the end of a drag, and not at all after a plain
        // click.
        if (event->type() == QEvent::MouseButtonPress)
            HeaderResizing = false;
        else if (event->type() == QEvent::MouseButtonRelease && HeaderResizing) {
            HeaderResizing = false;
            State.WordListViewColumnsResized();
        }
    }
    // The event is passed on, so the header still does its own clicking and dragging.
    return QTreeView::eventFilter(watched, event);
}

void TWordListWidget::SectionResized(int logicalIndex, int /*oldSize*/, int newSize) {
    if (Refitting)
        return;
    int minimum = logicalIndex == 0   ? WordColumnMinimum
                  : logicalIndex == 1 ? InstancesColumnMinimum
                                      : 0;
    if (newSize < minimum) {
        // The corrected width fires this same signal again. Refitting makes that nested call
        // return at once.
        Refitting = true;
        header()->resizeSection(logicalIndex, minimum);
        Refitting = false;
    }
    HeaderResizing = true;
}

void TWordListWidget::keyboardSearch(const QString& search) {
    if (search.isEmpty())
        return;
    // Keys typed within the input interval add up: "c" and then "a" search for "ca". The timer
    // restarts with each key, so the limit applies to the gap between keys and not to the whole
    // text.
    if (!TypedTimer.isValid() || TypedTimer.elapsed() > QApplication::keyboardInputInterval())
        TypedText.clear();
    TypedText += search;
    TypedTimer.start();
    int row =
        WordListViewDataFind(State.UnknownWords, State.SortColumn, TypedText.toStdU16String());
    // The typed text is kept when nothing matches, so a further key extends it until the interval
    // has passed.
    if (row < 0)
        return;
    QModelIndex index = Data->index(row, 0);
    // Mirroring is zero here, so this selection reaches the state through selectionChanged and
    // currentChanged, just like a click on the row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

} // namespace Lintor
