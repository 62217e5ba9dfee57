/*
 * Shows the state's unknown words in a tree view and its settings in a small frame; both hold
 * references into the state, which must outlive them. Cell text is read from the state at paint
 * time, while the row count is a copy in the model that has to be renewed when the list changes.
 * Selection and focused row travel both ways between the view and State.WordListRows, and signals
 * that arrive while Mirroring is set are not written back. Between SuspendRepaint and the matching
 * ResumeRepaint the selection is left as it is, then mirrored once.
 */
#include "review/USpellerConfirmDialogPlaceholders.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace Lintor {

namespace {

QString Q(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Rows of the unknown list, answered for the rows drawn only.
class TWordListModel : public QAbstractTableModel {
public:
    TWordListModel(TSpellerConfirmState& state, QObject* parent)
        : QAbstractTableModel(parent), State(state) {}

    // Rows is a stored count, not the live one, so the view learns of each change through the
    // reset in SetRows. Rows have no children, hence 0 under a valid parent.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        // The list may have shrunk since the last SetRows. With Rows at 10 and 7 words left, rows
        // 7 to 9 come out blank instead of reading past the end.
        if (role != Qt::DisplayRole || index.row() >= State.UnknownWords.Count())
            return {};
        const TUnknownWord* word = State.UnknownWords.Words(index.row());
        switch (index.column()) {
        case 0:
            return Q(word->Text);
        case 1:
            return Q(State.InstancesCellText(index.row()));
        default:
            return word->Segments.empty() ? QString() : Q(word->Segments.front()->Target);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const captions[] = {"Word", "Instances", "Sample"};
        return section >= 0 && section < 3 ? QString(captions[section]) : QVariant();
    }
    // The reset also clears the view's selection and current row, which stay empty until
    // MirrorSelection restores them from the state.
    void SetRows(int rows) {
        beginResetModel();
        Rows = rows;
        endResetModel();
    }

    int Rows = 0;

private:
    TSpellerConfirmState& State;
};

TPlaceholderWordListView::TPlaceholderWordListView(TSpellerConfirmState& state, QWidget* parent)
    : QTreeView(parent), State(state), Model(new TWordListModel(state, this)) {
    setObjectName("WordListView");
    // This must come before the connections below, because setModel gives the view a new selection
    // model. The header has no sections to resize until then either.
    setModel(Model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->resizeSection(0, 100);
    header()->resizeSection(1, 68);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionToState(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // -1 stands for no focused row; MirrorSelection reads it back the same way.
                if (!Mirroring)
                    State.WordListRows.SetFocusedRow(current.isValid() ? current.row() : -1);
            });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this] { State.WordListViewDblClick(); });
}

void TPlaceholderWordListView::RowCountChanged(int rowCount) {
    // An equal count is skipped, since a reset would throw the selection away for nothing.
    if (Model->Rows != rowCount) {
        Mirroring = true;
        Model->SetRows(rowCount);
        Mirroring = false;
    }
}

void TPlaceholderWordListView::ListsChanged() {
    // A change during a lock is not queued; ResumeRepaint mirrors whatever the state holds by
    // then.
    if (Locks == 0)
        MirrorSelection();
}

void TPlaceholderWordListView::SuspendRepaint() {
    // Calls nest: after two suspensions the first ResumeRepaint only counts down and the second
    // refreshes.
    ++Locks;
    setUpdatesEnabled(false);
}

void TPlaceholderWordListView::ResumeRepaint() {
    // A surplus call leaves the counter at 0 and still refreshes; a negative counter would keep
    // the test below from succeeding.
    if (Locks > 0)
        --Locks;
    if (Locks == 0) {
        setUpdatesEnabled(true);
        RowCountChanged(State.UnknownWords.Count());
        MirrorSelection();
        viewport()->update();
    }
}

void TPlaceholderWordListView::ScrollIntoView(int row) {
    if (row >= 0 && row < Model->Rows)
        scrollTo(Model->index(row, 0));
}

void TPlaceholderWordListView::RefitColumns() {
    // The last column takes what the other two leave: a viewport of 500 with columns of 100 and 68
    // gives 332. A narrow window gives 0, not a negative width.
    header()->resizeSection(2, std::max(0, viewport()->width() - columnWidth(0) - columnWidth(1)));
}

void TPlaceholderWordListView::IdleUpdate() {
    // A repaint is enough to show changed cell text, as the model asks the state again for each
    // cell drawn.
    viewport()->update();
}

void TPlaceholderWordListView::MirrorSelection() {
    Mirroring = true;
    RowCountChanged(State.UnknownWords.Count());
    QItemSelection selection;
    const TWordListRows& rows = State.WordListRows;
    // Neighbouring selected rows are joined into one range: rows 2, 3, 4 and 7 become 2-4 and 7-7.
    // The inner loop stops one past the run, so row - 1 is its last row.
    for (int row = 0; row < rows.RowCount();) {
        if (!rows.Selected(row)) {
            ++row;
            continue;
        }
        int first = row;
        while (row < rows.RowCount() && rows.Selected(row))
            ++row;
        selection.select(Model->index(first, 0), Model->index(row - 1, 2));
    }
    if (selectionModel()->selection() != selection)
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    int focused = rows.FocusedRow();
    QModelIndex current = focused >= 0 ? Model->index(focused, 0) : QModelIndex();
    // NoUpdate moves the current row without disturbing the selection set just above.
    if (selectionModel()->currentIndex() != current)
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    Mirroring = false;
}

void TPlaceholderWordListView::SelectionToState() {
    if (Mirroring)
        return;
    TWordListRows& rows = State.WordListRows;
    // The rows are rebuilt from the view's whole selection, not from the signal's changes, so
    // clearing first is what drops deselected rows.
    rows.ClearSelection();
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.SetSelected(row, true);
}

void TPlaceholderWordListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    State.WordListViewEnter();
    emit Entered();
}

void TPlaceholderWordListView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    emit Exited();
}

void TPlaceholderWordListView::keyPressEvent(QKeyEvent* event) {
    // Does the same as a double click. The accepted event does not travel on to the dialog, where
    // the key could press a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        State.WordListViewDblClick();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

TPlaceholderOptionsFrame::TPlaceholderOptionsFrame(TSpellerConfirmOptionsFrame& frame,
                                                   QWidget* parent)
    : QFrame(parent), Frame(frame), ExpandButton(new QPushButton(this)),
      SettingsLabel(new QLabel(this)) {
    setObjectName("OptionsFrame");
    ExpandButton->setObjectName("ExpandButton");
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    ExpandButton->setAutoDefault(false);
    SettingsLabel->setObjectName("SettingsLabel");
    connect(ExpandButton, &QPushButton::clicked, this, [this] { Frame.ActionSettingsExecute(); });
    UpdateLayout();
}

// The caption is set first because the button's width is measured from it. With a caption 60 wide,
// a font height of 16 and a frame 400 wide, the button is 84 by 24, the label starts at 100 and is
// 296 wide, and the frame becomes 25 high. A new width or font takes effect on the next call.
void TPlaceholderOptionsFrame::UpdateLayout() {
    ExpandButton->setText(Q(Frame.SettingsCaption()));
    int w = ExpandButton->fontMetrics().horizontalAdvance(ExpandButton->text());
    int h = SettingsLabel->fontMetrics().height();
    ExpandButton->setGeometry(0, 0, w + 24, h + 8);
    SettingsLabel->setGeometry(w + 24 + 16, 0, std::max(0, width() - w - 44), h + 8);
    resize(width(), h + 9);
}

void TPlaceholderOptionsFrame::IdleUpdate() {
    // Runs before the captions are read, so that what it changes shows in the same pass. Only
    // texts are renewed here; the geometry stays as UpdateLayout left it.
    Frame.FrameActionListUpdate();
    SettingsLabel->setText(Q(Frame.SettingsLabelCaption));
    ExpandButton->setText(Q(Frame.SettingsCaption()));
}

// True only when a child has the focus: a widget is not its own ancestor, and the focus widget is
// null when the application has none.
bool TPlaceholderOptionsFrame::ContainsFocus() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

} // namespace Lintor
