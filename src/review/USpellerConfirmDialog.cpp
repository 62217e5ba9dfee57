/*
 * Builds the spelling review window in Qt and keeps it in step with a TSpellerConfirmState, which
 * holds the lists, the captions and the enabling. Input travels from the widgets into the state
 * through actions, signals and an event filter; the state answers through view calls such as
 * ListsChanged, and at idle moments MainActionListUpdate copies its enabling and captions onto
 * actions and menu items. The flags Mirroring and Updating stop that copying from feeding back
 * into itself. Execute runs a review from start to end: it checks the spelling, shows the window
 * and writes the results back only after OK.
 */
#include "review/USpellerConfirmDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/UBaseAboutBox.h"
#include "common/UQtDesktopServices.h"
#include "core/UReviewMode.h"
#include "plugin/UApplication.h"
#include "plugin/UProgressDialog.h"
#include "review/UOptionsFrameWidget.h"
#include "review/USpellerConfirmReview.h"
#include "review/UWordListWidget.h"

namespace Lintor {

namespace {

// With the window in use, mrOk means that the options and the results were written back to the
// caller; mrCancel means that neither was.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Object names of the named popup items, in the order of TReviewMenuItem.
const char* ReviewMenuItemName(TReviewMenuItem item) {
    // Indexed by the numeric value of TReviewMenuItem, so the order and the number of names must
    // match the enumeration. An item added there without a name here would read past the end.
    static const char* const names[] = {
        "miWordListDiscardSelection", "miWordListDiscardAll",      "miWordListDiscard",
        "miWordListExport",           "miExcludedAcceptSelection", "miExcludedAcceptAll",
        "miExcludedAccept",           "miExcludedExport",
    };
    return names[static_cast<std::size_t>(item)];
}

} // namespace

// A panel whose children keep their distances to the anchored edges when it is resized, as the
// design places them.
class TAnchorPanel : public QWidget {
public:
    // Bits to be combined. On each axis, both edges together make the child stretch, the far edge
    // (right or bottom) alone makes it move at constant size, and without the far edge it stays as
    // it is.
    enum : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

    // Children are placed for a panel of the design size; the anchors carry them over to
    // whatever size the panel gets.
    TAnchorPanel(QWidget* parent, QSize designSize) : QWidget(parent), LaidOutSize(designSize) {
        resize(designSize);
    }

    // Puts Child at Bounds and records its anchors against the panel's current size.
    void Place(QWidget* child, const QRect& bounds, unsigned anchors = akLeft | akTop) {
        child->setParent(this);
        // The entry must be in Items before SetBounds runs, because SetBounds looks the child up
        // there to fill in the two distances that start as 0.
        Items.push_back({child, anchors, 0, 0});
        SetBounds(child, bounds);
    }
    // Moves a placed child; its anchored distances are taken afresh.
    void SetBounds(QWidget* child, const QRect& bounds) {
        child->setGeometry(bounds);
        for (TItem& item : Items)
            if (item.Child == child) {
                // QRect::right() is left + width - 1, hence the extra 1. The word list at {5, 50,
                // 393, 264} in a panel of 595 x 320 gets Right = 595 - 397 - 1 = 197 and Bottom =
                // 320 - 313 - 1 = 6. The distances are measured against LaidOutSize, not size(),
                // because until the resize event has been handled the children still stand where
                // the old size put them.
                item.Right = LaidOutSize.width() - bounds.right() - 1;
                item.Bottom = LaidOutSize.height() - bounds.bottom() - 1;
            }
    }
    // For a child whose geometry was changed directly: the geometry stays, and only its distances
    // are recorded again.
    void Refresh(QWidget* child) { SetBounds(child, child->geometry()); }
    // A child that sizes itself for now (the open options frame) is left alone.
    std::function<bool(QWidget*)> Frozen;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Set before the children move: setGeometry can deliver a child's resize at once, and a
        // SetBounds called in response has to measure against the new size.
        LaidOutSize = size();
        for (const TItem& item : Items) {
            // A deleted child leaves a null QPointer behind and is passed over. A frozen child
            // keeps both its geometry and its recorded distances.
            if (!item.Child || (Frozen && Frozen(item.Child)))
                continue;
            QRect bounds = item.Child->geometry();
            if (item.Anchors & akRight) {
                // With Right = 197, a panel that grows from 595 to 795 puts the right edge at 598.
                // A child at left 5 that is anchored on both sides becomes 593 wide instead of
                // 393; one anchored right only moves by the same 200. The width stops at 0 when
                // the panel is too narrow.
                int right = width() - item.Right;
                if (item.Anchors & akLeft)
                    bounds.setWidth(std::max(0, right - bounds.left()));
                else
                    bounds.moveLeft(right - bounds.width());
            }
            if (item.Anchors & akBottom) {
                // The vertical axis works the same way: with Bottom = 6, a panel 420 high puts the
                // bottom edge at 414, and a list whose top is 50 becomes 364 high.
                int bottom = height() - item.Bottom;
                if (item.Anchors & akTop)
                    bounds.setHeight(std::max(0, bottom - bounds.top()));
                else
                    bounds.moveTop(bottom - bounds.height());
            }
            item.Child->setGeometry(bounds);
        }
    }

private:
    struct TItem {
        // A QPointer because the panel does not learn of a child's deletion in any other way;
        // entries are not taken out of Items.
        QPointer<QWidget> Child;
        unsigned Anchors;
        int Right;
        int Bottom;
    };
    std::vector<TItem> Items;
    // The panel size that the children's geometry belongs to (resize events of a hidden panel
    // arrive only when it is shown).
    QSize LaidOutSize;
};

// The excluded list as the list box shows it: answers for the rows drawn only.
class TExcludedListModel : public QAbstractListModel {
public:
    // Words starts empty, so the model reports no rows until the first Refresh, whatever the list
    // already holds.
    TExcludedListModel(const TExcludedList& list, QObject* parent)
        : QAbstractListModel(parent), List(list) {}

    int rowCount(const QModelIndex& parent) const override {
        // The count comes from the snapshot and not from the list: a view may not see the number
        // of rows change outside a model reset. The list is flat, so a valid parent has no rows.
        return parent.isValid() ? 0 : static_cast<int>(Words.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Between a change of the list and the next Refresh the snapshot can have more rows than
        // the list. Those rows come back empty instead of reading past the entries.
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= List.Count())
            return {};
        return QString::fromStdU16String(List.Items(index.row()).Text);
    }
    // True when the entries changed since the last call, which then resets the model.
    bool Refresh() {
        // Entries are compared by the address of their word and by position. A change of selection
        // alone is therefore no change here, which matters because a reset throws away the view's
        // selection and current row.
        bool same = static_cast<int>(Words.size()) == List.Count();
        for (int i = 0; same && i < List.Count(); ++i)
            same = Words[i] == List.Items(i).Word;
        if (same)
            return false;
        beginResetModel();
        Words.resize(static_cast<std::size_t>(List.Count()));
        for (int i = 0; i < List.Count(); ++i)
            Words[i] = List.Items(i).Word;
        endResetModel();
        return true;
    }

private:
    // Held by reference, so the list must outlive the model. The dialog's destructor sees to that
    // by deleting the child widgets before the state goes.
    const TExcludedList& List;
    // The words as of the last reset, in row order. This class compares the pointers and does not
    // follow them.
    std::vector<const TUnknownWord*> Words;
};

TSpellerConfirmDialog::TSpellerConfirmDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    // Set first, so that calls the state makes on its view during set-up reach this window. The
    // controls exist by then, as FormCreate builds them before it runs the state's own FormCreate.
    FState.SetView(this);
    FormCreate();
}

TSpellerConfirmDialog::~TSpellerConfirmDialog() {
    // FormDestroy: the lists go with the state; nothing may call back into this window now.
    disconnect(IdleConnection);
    // The child widgets would otherwise be destroyed after this window's own part, the state
    // among it, and they tell of the focus and the pointer leaving them on their way out.
    while (!children().isEmpty())
        delete children().constFirst();
    // The loop above has deleted the list widget, while the state still has this window as its
    // view until the next line.
    WordListView = nullptr;
    FState.SetView(nullptr);
}

// The order of the three Create calls is fixed: CreateActions binds buttons made by
// CreateControls, and CreatePopupMenus needs both the actions and the lists that the menus open
// over.
void TSpellerConfirmDialog::FormCreate() {
    setObjectName("SpellerConfirmDialog");
    setWindowTitle(QString::fromStdU16String(TSpellerConfirmState::DesignedTitle));
    // The nearest face of this system to the design's dialog font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    setFont(font);
    setMinimumSize(540, 360);
    // The design size. It lasts only where there is no primary screen, since the block further
    // down otherwise replaces it.
    resize(675, 483);

    CreateControls();
    CreateActions();
    CreatePopupMenus();

    // Apply font size 9, focus shortcuts, the options frame's owner, the instance shortcuts.
    FState.FormCreate();
    // The clipboard and the applications of the exports; tests put a double in its place.
    FState.DesktopServices = &Kelvo::Common::QtDesktopServices();

    // 80 % of the virtual desktop, outer size, centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Spans all screens of the desktop: two of 1920 x 1080 side by side give 3840 x 1080 and a
        // size of 3072 x 864. The window frame is not known yet, so showEvent takes it off later.
        QRect desktop = screen->virtualGeometry();
        QSize outer(desktop.width() * 8 / 10, desktop.height() * 8 / 10);
        resize(outer.expandedTo(minimumSize()));
        ColorDepth = screen->depth();
    }
    WordListView->ColorDepth = ColorDepth;
    setWindowTitle(QString::fromStdU16String(FState.WindowTitle));

    // aboutToBlock comes each time the event loop has run out of work and is about to sleep, which
    // serves as the idle moment. The connection is kept so that the destructor can cut it before
    // the widgets go.
    IdleConnection = connect(QAbstractEventDispatcher::instance(thread()),
                             &QAbstractEventDispatcher::aboutToBlock, this,
                             &TSpellerConfirmDialog::MainActionListUpdate);
}

// The fixed positions below are pixels of the 675 x 483 design: 675 less the right panel's 80
// leaves 595 for the two main panels, and 320 + 5 (splitter handle) + 139 + 19 (status bar) makes
// 483.
void TSpellerConfirmDialog::CreateControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    MainPanel = new QWidget(this);
    MainPanel->setObjectName("MainPanel");
    auto* mainLayout = new QVBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    MainSplitter = new QSplitter(Qt::Vertical, MainPanel);
    MainSplitter->setObjectName("MainSplitter");
    MainSplitter->setHandleWidth(5);
    // Together with the minimum height of 120 on both panels this keeps the user from dragging
    // either one shut.
    MainSplitter->setChildrenCollapsible(false);
    mainLayout->addWidget(MainSplitter);
    body->addWidget(MainPanel, 1);

    RightPanel = new QFrame(this);
    RightPanel->setObjectName("RightPanel");
    RightPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    RightPanel->setFixedWidth(80);
    body->addWidget(RightPanel);
    CloseButton = new QPushButton("OK", RightPanel);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setGeometry(8, 8, 65, 25);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Every button is pressed by Enter while it has the focus; Enter elsewhere presses OK. A
    // button that is not would hand Enter to OK: Cancel would confirm the review.
    CancelButton = new QPushButton("Cancel", RightPanel);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(8, 40, 65, 25);
    CancelButton->setAutoDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    AboutButton = new QPushButton(RightPanel);
    AboutButton->setObjectName("AboutButton");
    AboutButton->setGeometry(8, 72, 65, 25);
    AboutButton->setAutoDefault(true);

    // The word list panel at its design size, so that the anchors keep the design distances.
    WordListPanel = new TAnchorPanel(MainSplitter, {595, 320});
    WordListPanel->setObjectName("WordListPanel");
    WordListPanel->setMinimumHeight(120);
    using A = TAnchorPanel;
    OptionsFrame = new TOptionsFrameWidget(FState.OptionsFrame, WordListPanel);
    // Anchored left and right, the closed frame stretches with the panel; Frozen below exempts it
    // while it is open.
    WordListPanel->Place(OptionsFrame, {5, 8, 584, 23}, A::akLeft | A::akTop | A::akRight);
    WordListPanel->Frozen = [this](QWidget* child) {
        return child == OptionsFrame && FState.OptionsFrame.Expanded;
    };
    Label1 = new QLabel("&Unknown Words", WordListPanel);
    Label1->setObjectName("Label1");
    WordListPanel->Place(Label1, {8, 32, Label1->sizeHint().width(), 13});
    WordListView = new TWordListWidget(FState, WordListPanel);
    WordListPanel->Place(WordListView, {5, 50, 393, 264},
                         A::akLeft | A::akTop | A::akRight | A::akBottom);
    // The underlined letter of the label moves the focus to its buddy: Alt+U goes to the word
    // list.
    Label1->setBuddy(WordListView);

    auto arrowButton = [&](const char* name, const QString& caption, int pixelSize,
                           const QRect& bounds) {
        auto* button = new QPushButton(caption, WordListPanel);
        button->setObjectName(name);
        QFont arrowFont("Arial");
        arrowFont.setPixelSize(pixelSize);
        button->setFont(arrowFont);
        // Focus by mouse only: the arrow buttons stay out of the Tab order.
        button->setFocusPolicy(Qt::ClickFocus);
        button->setAutoDefault(true);
        // Anchored right but not left, these buttons move with the panel's right edge as the
        // excluded list does. The word list, anchored on both sides, takes up the extra width, so
        // the gaps between the three stay as designed.
        WordListPanel->Place(button, bounds, A::akTop | A::akRight);
        return button;
    };
    DiscardButton =
        arrowButton("DiscardButton", QString::fromUtf16(u"\u25BA"), 19, {404, 48, 25, 25});
    // Created without a caption; CreateActions later gives the menu buttons the text of their
    // action.
    DiscardMenuButton = arrowButton("DiscardMenuButton", QString(), 8, {428, 48, 17, 25});
    AcceptButton =
        arrowButton("AcceptButton", QString::fromUtf16(u"\u25C4"), 19, {404, 80, 25, 25});
    AcceptMenuButton = arrowButton("AcceptMenuButton", QString(), 8, {428, 80, 17, 25});

    ExcludedLabel = new QLabel("&Discarded Words", WordListPanel);
    ExcludedLabel->setObjectName("ExcludedLabel");
    WordListPanel->Place(ExcludedLabel, {448, 32, ExcludedLabel->sizeHint().width(), 13},
                         A::akTop | A::akRight);
    ExcludedListBox = new QListView(WordListPanel);
    ExcludedListBox->setObjectName("ExcludedListBox");
    ExcludedListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ExcludedListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use its size for the others, which keeps long lists quick
    // to lay out.
    ExcludedListBox->setUniformItemSizes(true);
    ExcludedListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    ExcludedModel = new TExcludedListModel(FState.ExcludedList, ExcludedListBox);
    // Must come before the connections below: setModel gives the view a new selection model, and
    // connections made to an earlier one would hear nothing.
    ExcludedListBox->setModel(ExcludedModel);
    WordListPanel->Place(ExcludedListBox, {448, 50, 140, 264}, A::akTop | A::akRight | A::akBottom);
    ExcludedLabel->setBuddy(ExcludedListBox);
    ExcludedListBox->installEventFilter(this);
    connect(ExcludedListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSpellerConfirmDialog::ExcludedSelectionChanged);
    // The caret goes into the state as the user moves it. While MirrorExcludedList sets it from
    // the state, the guard keeps it from being written back.
    connect(ExcludedListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!Mirroring)
                    FState.ExcludedList.SetItemIndex(current.isValid() ? current.row() : -1);
            });
    connect(ExcludedListBox, &QListView::doubleClicked, this,
            [this] { FState.ExcludedListBoxDblClick(); });

    WordListView->setContextMenuPolicy(Qt::CustomContextMenu);

    SegmentPanel = new TAnchorPanel(MainSplitter, {595, 139});
    SegmentPanel->setObjectName("SegmentPanel");
    SegmentPanel->setMinimumHeight(120);
    Label3 = new QLabel("&Instance", SegmentPanel);
    Label3->setObjectName("Label3");
    SegmentPanel->Place(Label3, {8, 8, Label3->sizeHint().width(), 13});
    // The edit and its up-down control are one spin box; its range is the 16-bit one of the
    // up-down, and the state brings the position into the word's instances.
    CurrentSegmentEdit = new QSpinBox(SegmentPanel);
    CurrentSegmentEdit->setObjectName("CurrentSegmentEdit");
    CurrentSegmentEdit->setAlignment(Qt::AlignRight);
    CurrentSegmentEdit->setRange(-32768, 32767);
    CurrentSegmentEdit->setValue(0);
    SegmentPanel->Place(CurrentSegmentEdit, {56, 5, 33 + 16, 21});
    Label3->setBuddy(CurrentSegmentEdit);
    // Connected after the first setValue, so the starting 0 is not reported to the state as a
    // choice of the user.
    connect(CurrentSegmentEdit, &QSpinBox::valueChanged, this, [this](int value) {
        if (!Mirroring)
            FState.SetInstancePosition(value);
    });
    SegmentCountLabel = new QLabel("of 0", SegmentPanel);
    SegmentCountLabel->setObjectName("SegmentCountLabel");
    SegmentPanel->Place(SegmentCountLabel, {112, 8, SegmentCountLabel->sizeHint().width(), 13});
    auto richEdit = [&](const char* name, int top) {
        auto* edit = new QTextEdit(SegmentPanel);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setAcceptRichText(false);
        // Tab goes on to the next control instead of being kept by the text field.
        edit->setTabChangesFocus(true);
        // A scroll bar that is there at all times keeps the width for the text the same, however
        // long the segment is.
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // No bottom anchor: SegmentPanelResize works out the tops and heights of both edits, and
        // the anchors look after the width only.
        SegmentPanel->Place(edit, {8, top, 580, 49}, A::akLeft | A::akTop | A::akRight);
        return edit;
    };
    SourceSegmentEdit = richEdit("SourceSegmentEdit", 32);
    TargetSegmentEdit = richEdit("TargetSegmentEdit", 88);
    // Installed for the panel's Resize event, on which eventFilter divides the height between the
    // two edits.
    SegmentPanel->installEventFilter(this);

    MainSplitter->addWidget(WordListPanel);
    MainSplitter->addWidget(SegmentPanel);
    // Extra height goes to the word list panel; the segment panel keeps its height when the window
    // grows.
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    MainSplitter->setSizes({320, 139});

    MainStatusBar = new QStatusBar(this);
    MainStatusBar->setObjectName("MainStatusBar");
    MainStatusBar->setFixedHeight(19);
    StatusLabel = new QLabel(MainStatusBar);
    StatusLabel->setObjectName("StatusPanel");
    MainStatusBar->addWidget(StatusLabel, 1);
    outer->addWidget(MainStatusBar);
    // A child of the status bar but not added to its layout: ShowStatusProgress places it by hand
    // on top of the status text.
    MainProgressBar = new QProgressBar(MainStatusBar);
    MainProgressBar->setObjectName("MainProgressBar");
    MainProgressBar->setTextVisible(false);
    MainProgressBar->hide();
}

void TSpellerConfirmDialog::CreateActions() {
    for (const TReviewActionInfo& info : ReviewActions) {
        auto* action = new QAction(QString::fromStdU16String(info.Caption), this);
        action->setObjectName(info.Name);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only for an action that belongs to a widget, so the window takes each
        // action on. The keys themselves are set in ShortcutsChanged.
        addAction(action);
        const TReviewAction id = info.Id;
        connect(action, &QAction::triggered, this, [this, id] { ExecuteAction(id); });
        // Filed by the numeric value of the id, which is where the buttons, the menus and the
        // mirroring look the action up.
        Actions[static_cast<std::size_t>(id)] = action;
    }
    // Buttons only point at actions: they run them and follow their enabling.
    auto bind = [this](QPushButton* button, TReviewAction id, bool caption) {
        QAction* action = Action(id);
        // The click goes through the action, so button, shortcut and menu line end in the same
        // ExecuteAction. Triggering a disabled action does nothing.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        auto follow = [button, action, caption] {
            button->setEnabled(action->isEnabled());
            if (caption)
                button->setText(action->text());
        };
        // MirrorActions need not know the buttons: when it alters an action, changed fires and the
        // button copies the new state. The call of follow() after this supplies the starting
        // state, for which no signal comes.
        connect(action, &QAction::changed, button, follow);
        follow();
    };
    using enum TReviewAction;
    // The two big arrow buttons pass false to keep their arrow glyph; the others take their
    // caption from the action.
    bind(DiscardButton, ActionDiscardSelection, false);
    bind(DiscardMenuButton, ActionDiscardMenu, true);
    bind(AcceptButton, ActionAcceptSelection, false);
    bind(AcceptMenuButton, ActionAcceptMenu, true);
    bind(AboutButton, ActionHelpAbout, true);
}

QMenu* TSpellerConfirmDialog::CreatePopupMenu(TReviewPopup popup, const char* name) {
    auto* root = new QMenu(this);
    root->setObjectName(name);
    // A separator stays where the menu puts it, also when the items after it are hidden.
    root->setSeparatorsCollapsible(false);
    // The flat entry list becomes nested menus with this stack: entries go into its last menu,
    // meSubmenu pushes a menu and meEnd pops it. The entries action, submenu, action, end, action
    // thus put the first and the last action into root and the middle one into the submenu.
    std::vector<QMenu*> menus{root};
    for (const TReviewMenuEntry& entry : PopupEntries(popup)) {
        QMenu* menu = menus.back();
        switch (entry.Kind) {
        case TReviewMenuEntry::meSeparator:
            menu->addSeparator();
            break;
        case TReviewMenuEntry::meEnd:
            // The root menu is never popped, so a surplus meEnd leaves menus.back() valid.
            if (menus.size() > 1)
                menus.pop_back();
            break;
        case TReviewMenuEntry::meSubmenu: {
            QMenu* sub = menu->addMenu(QString::fromStdU16String(entry.Caption));
            sub->setSeparatorsCollapsible(false);
            // A submenu's own line runs nothing, so it is bound without an action and its
            // visibility depends on the state alone.
            if (entry.Named)
                BindMenuItem(sub->menuAction(), entry.Item, nullptr);
            menus.push_back(sub);
            break;
        }
        case TReviewMenuEntry::meAction:
            if (entry.Named) {
                // A named item runs its action but has a caption of its own.
                auto* item = new QAction(menu);
                connect(item, &QAction::triggered, Action(entry.Action), &QAction::trigger);
                menu->addAction(item);
                BindMenuItem(item, entry.Item, Action(entry.Action));
            } else {
                // An unnamed entry puts the shared action itself into the menu. It follows
                // MirrorActions directly and needs no slot in MenuItems.
                menu->addAction(Action(entry.Action));
            }
            break;
        }
    }
    return root;
}

void TSpellerConfirmDialog::BindMenuItem(QAction* item, TReviewMenuItem name, QAction* action) {
    item->setObjectName(ReviewMenuItemName(name));
    // There is one slot for each name, so a name may appear in the popups only once: a second
    // binding would replace the first, and the earlier item would no longer be updated.
    MenuItems[static_cast<std::size_t>(name)] = {item, action};
}

void TSpellerConfirmDialog::CreatePopupMenus() {
    MainPopup = CreatePopupMenu(TReviewPopup::MainPopup, "MainPopup");
    // Catches right clicks on the window and those that its children pass up unhandled. The two
    // lists have the same policy and open menus of their own.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MainPopup->popup(mapToGlobal(at)); });
    DiscardPopup = CreatePopupMenu(TReviewPopup::DiscardPopup, "DiscardPopup");
    AcceptPopup = CreatePopupMenu(TReviewPopup::AcceptPopup, "AcceptPopup");
    WordListPopup = CreatePopupMenu(TReviewPopup::WordListPopup, "WordListPopup");
    // A scroll area reports the point in coordinates of its viewport, so the viewport and not the
    // widget has to map it to the screen.
    connect(WordListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        WordListPopup->popup(WordListView->viewport()->mapToGlobal(at));
    });
    ExcludedPopup = CreatePopupMenu(TReviewPopup::ExcludedPopup, "ExcludedPopup");
    connect(ExcludedListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ExcludedPopup->popup(ExcludedListBox->viewport()->mapToGlobal(at));
    });
}

void TSpellerConfirmDialog::ExecuteAction(TReviewAction id) {
    FState.Execute(id);
}

void TSpellerConfirmDialog::DropDownMenu(TReviewPopup popup) {
    // One pixel right of the left edge and one below the bottom of the big arrow button.
    QPushButton* button = popup == TReviewPopup::AcceptPopup ? AcceptButton : DiscardButton;
    QMenu* menu = popup == TReviewPopup::AcceptPopup ? AcceptPopup : DiscardPopup;
    // bottomLeft() is the last pixel row inside the button. For a button at {404, 48, 25, 25} it
    // is (404, 72), and adding (1, 2) gives (405, 74), one below the edge at 73. The menu hangs
    // from the big arrow button, also when the small one beside it opened it.
    QPoint at = WordListPanel->mapToGlobal(button->geometry().bottomLeft() + QPoint(1, 2));
    menu->popup(at);
}

void TSpellerConfirmDialog::ShowAboutBox() {
    Kelvo::Common::TBaseAboutDialog::ShowAbout(this, false, {}, FState.DesktopServices);
}

// Mirroring

void TSpellerConfirmDialog::MirrorActions() {
    // Actions come before menu items because the second loop reads the visibility that this one
    // sets.
    for (const TReviewActionInfo& info : ReviewActions) {
        QAction* action = Action(info.Id);
        action->setEnabled(FState.Enabled(info.Id));
        action->setVisible(FState.Visible(info.Id));
        QString caption = QString::fromStdU16String(FState.Caption(info.Id));
        if (action->text() != caption)
            action->setText(caption);
    }
    for (std::size_t i = 0; i < MenuItems.size(); ++i) {
        auto name = static_cast<TReviewMenuItem>(i);
        // A name that none of the popups uses has a null item and is skipped.
        auto [item, action] = MenuItems[i];
        if (!item)
            continue;
        // An action's line hides with its action.
        item->setEnabled(FState.MenuEnabled(name));
        item->setVisible(FState.MenuVisible(name) && (!action || action->isVisible()));
        QString caption = QString::fromStdU16String(FState.MenuCaption(name));
        if (item->text() != caption)
            item->setText(caption);
    }
}

void TSpellerConfirmDialog::ShortcutsChanged() {
    for (const TReviewActionInfo& info : ReviewActions) {
        // PortableText reads the key names in their fixed English form, independent of the
        // language of the user interface.
        QKeySequence shortcut(QString::fromLatin1(FState.Shortcut(info.Id)),
                              QKeySequence::PortableText);
        QAction* action = Action(info.Id);
        if (action->shortcut() != shortcut)
            action->setShortcut(shortcut);
    }
}

void TSpellerConfirmDialog::ModeCaptionsChanged() {
    MirrorActions();
}

void TSpellerConfirmDialog::DiscardedLabelChanged() {
    UpdateDiscardedLabel();
}

void TSpellerConfirmDialog::UpdateDiscardedLabel() {
    QFontMetrics metrics(ExcludedLabel->font());
    // The state chooses the caption; the window supplies only the text measure and the room
    // available, the width of the excluded list. TextShowMnemonic leaves the & of the mnemonic out
    // of the measured width.
    std::u16string caption = FState.DiscardedLabelCaption(
        [&](const std::u16string& text) {
            return metrics.size(Qt::TextShowMnemonic, QString::fromStdU16String(text)).width();
        },
        ExcludedListBox->width());
    ExcludedLabel->setText(QString::fromStdU16String(caption));
    QRect bounds = ExcludedLabel->geometry();
    bounds.setSize(ExcludedLabel->sizeHint());
    // The left edge stays and the distance to the right is recorded anew. Without that, a label
    // that shrank from 80 to 60 pixels would jump 20 to the right at the next resize, because its
    // old right distance would still count.
    WordListPanel->SetBounds(ExcludedLabel, bounds);
}

void TSpellerConfirmDialog::MirrorExcludedList() {
    // Set for the whole copy, so that the signals of the selection model do not write half-updated
    // rows back into the state. The function has no early exit that could leave it set.
    Mirroring = true;
    // First of all, because a reset would discard a selection made before it, and the indexes
    // below need the new rows.
    ExcludedModel->Refresh();
    const TExcludedList& list = FState.ExcludedList;
    QItemSelection selection;
    // Neighbouring selected entries are joined into one range: entries 1, 2, 3 and 5 give the
    // ranges 1-3 and 5-5. A list that is selected throughout costs one range, not one for each
    // row.
    for (int i = 0; i < list.Count();) {
        if (!list.Items(i).Selected) {
            ++i;
            continue;
        }
        int first = i;
        while (i < list.Count() && list.Items(i).Selected)
            ++i;
        selection.select(ExcludedModel->index(first), ExcludedModel->index(i - 1));
    }
    QItemSelectionModel* model = ExcludedListBox->selectionModel();
    if (model->selection() != selection)
        model->select(selection, QItemSelectionModel::ClearAndSelect);
    int current = list.ItemIndex();
    QModelIndex index = current >= 0 ? ExcludedModel->index(current) : QModelIndex();
    // NoUpdate moves the caret without touching the selection that was just set.
    if (model->currentIndex() != index)
        model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    Mirroring = false;
}

void TSpellerConfirmDialog::ExcludedSelectionChanged() {
    if (Mirroring)
        return;
    // The user's selection goes into the state, entry by entry.
    QItemSelectionModel* model = ExcludedListBox->selectionModel();
    // Starts with nothing selected and is filled from the complete selection, not from the change
    // reported. Moving from rows 0-2 to row 4 therefore also clears 0, 1 and 2 in the state.
    std::vector<bool> selected(static_cast<std::size_t>(FState.ExcludedList.Count()), false);
    for (const QItemSelectionRange& range : model->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row >= 0 && row < static_cast<int>(selected.size()))
                selected[row] = true;
    for (int i = 0; i < static_cast<int>(selected.size()); ++i)
        FState.ExcludedList.SetSelected(i, selected[i]);
}

// IReviewView

void TSpellerConfirmDialog::ListsChanged() {
    // While repainting is suspended the call is dropped, not remembered. The excluded list catches
    // up at the first ListsChanged after the count is back at 0.
    if (RepaintLocks > 0)
        return;
    MirrorExcludedList();
    WordListView->ListsChanged();
}

void TSpellerConfirmDialog::RowCountChanged(int rowCount) {
    WordListView->RowCountChanged(rowCount);
}

void TSpellerConfirmDialog::SuspendRepaint() {
    // A count and not a flag, so that suspensions can nest.
    ++RepaintLocks;
    WordListView->SuspendRepaint();
    ExcludedListBox->setUpdatesEnabled(false);
}

void TSpellerConfirmDialog::ResumeRepaint() {
    // An extra ResumeRepaint must not push the count below 0, or the next SuspendRepaint would
    // bring it only to 0 and ListsChanged would go through.
    if (RepaintLocks > 0)
        --RepaintLocks;
    ExcludedListBox->setUpdatesEnabled(true);
    WordListView->ResumeRepaint();
}

void TSpellerConfirmDialog::ScrollIntoView(int row) {
    WordListView->ScrollIntoView(row);
}

void TSpellerConfirmDialog::FocusList(TReviewList list) {
    QWidget* target = list == TReviewList::ExcludedListBox ? static_cast<QWidget*>(ExcludedListBox)
                                                           : WordListView;
    // Nothing happens while the list is not on screen, for instance before the window is first
    // shown.
    if (target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

void TSpellerConfirmDialog::StatusTextChanged(const std::u16string& text) {
    StatusLabel->setText(QString::fromStdU16String(text));
}

void TSpellerConfirmDialog::ShowStatusProgress(int maximum) {
    // Over the status bar; the run processes no events, so the bar paints at once.
    QRect bar = MainStatusBar->rect();
    // Covers two thirds of the status bar's width: 600 pixels of 900.
    MainProgressBar->setGeometry(bar.left() + 1, bar.top() + 2, bar.width() * 2 / 3,
                                 bar.height() - 2);
    // A negative maximum counts as 0. The range 0 to 0 is what Qt draws as a busy indicator.
    MainProgressBar->setRange(0, std::max(maximum, 0));
    MainProgressBar->setValue(0);
    MainProgressBar->show();
    // The bar overlaps the status label and has to lie above it.
    MainProgressBar->raise();
    if (isVisible())
        MainProgressBar->repaint();
}

void TSpellerConfirmDialog::SetStatusProgress(int position) {
    // QProgressBar ignores a value outside its range, so a position beyond the maximum is cut down
    // to it; otherwise the bar would stop short of its end.
    MainProgressBar->setValue(std::min(position, MainProgressBar->maximum()));
    if (isVisible())
        MainProgressBar->repaint();
}

void TSpellerConfirmDialog::HideStatusProgress() {
    MainProgressBar->hide();
}

void TSpellerConfirmDialog::RefitColumns() {
    WordListView->RefitColumns();
}

void TSpellerConfirmDialog::RepaintWordList() {
    WordListView->RepaintWordList();
}

void TSpellerConfirmDialog::FontSizeChanged(int size) {
    ApplyFontSize(size);
}

// Layout

void TSpellerConfirmDialog::ApplyFontSize(int size) {
    QFont windowFont = font();
    windowFont.setPointSize(size);
    setFont(windowFont); // the arrow buttons keep fonts of their own
    // Must run before the frame's geometry is read, because the positions of the labels, lists and
    // buttons below build on its height.
    OptionsFrame->UpdateLayout();

    QRect frame = OptionsFrame->geometry();
    auto fitLabel = [](QLabel* label, TAnchorPanel* panel, int left, int top) {
        QSize hint = label->sizeHint();
        panel->SetBounds(label, {left, top, hint.width(), hint.height()});
    };
    // For a frame at top 8 and 23 high the labels go to 39. If Label1 is then 15 high, the lists
    // start at 39 + 15 + 3 = 57; a list that stood at 50 is shifted by 7.
    int labelTop = frame.top() + frame.height() + 8;
    fitLabel(Label1, WordListPanel, Label1->x(), labelTop);
    fitLabel(ExcludedLabel, WordListPanel, ExcludedLabel->x(), labelTop);

    // The lists' top edges follow the label; their bottom edges stay.
    int shift = Label1->y() + Label1->height() + 3 - WordListView->y();
    for (QWidget* list :
         {static_cast<QWidget*>(WordListView), static_cast<QWidget*>(ExcludedListBox)}) {
        QRect bounds = list->geometry();
        // setTop moves the upper edge alone and changes the height, unlike the moveTop used for
        // the buttons, which keeps their size.
        bounds.setTop(bounds.top() + shift);
        WordListPanel->SetBounds(list, bounds);
    }
    auto moveTop = [this](QWidget* button, int top) {
        QRect bounds = button->geometry();
        bounds.moveTop(top);
        WordListPanel->SetBounds(button, bounds);
    };
    moveTop(DiscardButton, WordListView->y());
    moveTop(DiscardMenuButton, DiscardButton->y());
    // 32 is the design distance between the two pairs, 80 - 48. It does not grow with the font, as
    // the buttons keep their size.
    moveTop(AcceptButton, DiscardButton->y() + 32);
    moveTop(AcceptMenuButton, AcceptButton->y());

    fitLabel(Label3, SegmentPanel, Label3->x(), Label3->y());
    // This row is laid out from left to right, each part starting 8 pixels after the one before.
    // The label has to be fitted first, then the spin box, then the count.
    QRect edit = CurrentSegmentEdit->geometry();
    edit.moveLeft(Label3->x() + Label3->width() + 8);
    edit.setHeight(std::max(21, CurrentSegmentEdit->sizeHint().height()));
    SegmentPanel->SetBounds(CurrentSegmentEdit, edit);
    fitLabel(SegmentCountLabel, SegmentPanel, edit.left() + edit.width() + 8,
             SegmentCountLabel->y());

    // The rich edits take the window font, also for the text put into them later.
    for (QTextEdit* rich : {SourceSegmentEdit, TargetSegmentEdit}) {
        rich->setFont(windowFont);
        rich->document()->setDefaultFont(windowFont);
    }
    // Needs the new label font, since the caption is chosen by its measured width.
    UpdateDiscardedLabel();
    // Called by hand because the spin box may have become higher while the panel kept its size, in
    // which case no resize event comes.
    SegmentPanelResize();
}

void TSpellerConfirmDialog::SegmentPanelResize() {
    // In the design the spin box at y 5 is 21 high, so top = 32. A panel 139 high then gives h =
    // (139 - 32) / 2 - 10 = 43: the source edit covers 32 to 75, the target edit starts at 85 and
    // ends at 128, 11 above the panel's edge.
    int top = CurrentSegmentEdit->y() + CurrentSegmentEdit->height() + 6;
    int h = (SegmentPanel->height() - top) / 2 - 10;
    QRect source = SourceSegmentEdit->geometry();
    SegmentPanel->SetBounds(SourceSegmentEdit, {source.left(), top, source.width(), h});
    QRect target = TargetSegmentEdit->geometry();
    SegmentPanel->SetBounds(TargetSegmentEdit, {target.left(), top + h + 10, target.width(), h});
}

// Events

bool TSpellerConfirmDialog::event(QEvent* event) {
    // Activation counts when the window becomes the program's active window: first shown, or
    // back from another window of the program; not when the user returns from another program.
    if (event->type() == QEvent::WindowDeactivate)
        LeftForOtherProgram = QApplication::activeWindow() == nullptr;
    else if (event->type() == QEvent::WindowActivate) {
        if (!LeftForOtherProgram)
            FormActivate();
        // One return from another program uses the flag up, so the next change between windows of
        // this program counts as an activation again.
        LeftForOtherProgram = false;
    }
    return QDialog::event(event);
}

void TSpellerConfirmDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (Shown)
        return;
    // Sizing happens at the first show only; after that the window keeps the size and place the
    // user gave it.
    Shown = true;
    // The outer size is 80 % of the virtual desktop: take the frame off once it is known, and
    // centre on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect desktop = screen->virtualGeometry();
        QSize outer(desktop.width() * 8 / 10, desktop.height() * 8 / 10);
        // What the window system adds around the client area. With a frame of 16 x 39, an outer
        // size of 1536 x 864 leaves 1520 x 825 for resize, which sets the size without the frame.
        QSize frame = frameGeometry().size() - geometry().size();
        resize((outer - frame).expandedTo(minimumSize()));
        // The size comes from the whole virtual desktop but the position from the primary screen,
        // so on several screens the window can reach beyond this one.
        QRect area = screen->geometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

void TSpellerConfirmDialog::FormActivate() {
    FState.FormActivate();
}

bool TSpellerConfirmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ExcludedListBox) {
        switch (event->type()) {
        case QEvent::FocusIn:
            FState.ExcludedListBoxEnter();
            break;
        case QEvent::FocusOut:
            FState.ExcludedListBoxExit();
            break;
        case QEvent::KeyPress: {
            // Enter without modifiers does the same as a double click on the list.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                FState.ExcludedListBoxDblClick();
                // The key must end here. Passed on, it would reach the dialog, whose default
                // button OK would close the review.
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == SegmentPanel && event->type() == QEvent::Resize) {
        // The filter runs before the panel's own resizeEvent: the panel already has its new
        // height, but LaidOutSize is still the old one. SetBounds therefore records the unchanged
        // widths against the old width, and resizeEvent then stretches both edits to the new one.
        SegmentPanelResize();
    }
    return QDialog::eventFilter(watched, event);
}

void TSpellerConfirmDialog::MainActionListUpdate() {
    // Updating guards against re-entry, should an event loop run and go idle again during the
    // update. A hidden window has nothing to keep up to date.
    if (Updating || !isVisible())
        return;
    Updating = true;
    // The state must take in focus and width first, because MirrorActions copies the enabling that
    // follows from them. This runs at each idle moment, so it has to stay cheap.
    FState.MainActionListUpdate(OptionsFrame->ContainsFocus(), WordListView->viewport()->width());
    MirrorActions();
    OptionsFrame->IdleUpdate();
    Updating = false;
}

// Execute

int TSpellerConfirmDialog::Execute(std::uint16_t& modeAndOptions, TSegmentList& segments,
                                   TUnknownWordList& misspelledWords,
                                   TUnknownWordList& falseAlarmWords, ILTSpellerRef speller) {
    const bool confirm = ReviewConfirmedUnattended();
    if (confirm || !EnsureApplication()) {
        // The batch mode confirms the review as the check left it; without a display nobody
        // can review, which ends the run as cancelled.
        return ReviewWithoutWindow(modeAndOptions, segments, misspelledWords, falseAlarmWords,
                                   std::move(speller), confirm);
    }

    TSpellerConfirmDialog dialog;
    TSpellerConfirmState& state = dialog.State();
    // Init has to come before DoSpellCheck, which works on what it hands over. The speller is
    // moved here or in the branch above, never in both, since that branch returns.
    state.Init(modeAndOptions, segments, misspelledWords, falseAlarmWords, std::move(speller));
    state.Progress = ProgressDialog;
    bool checked = state.DoSpellCheck(false);
    // Cleared before the progress dialog is freed, so that the state keeps no pointer to it while
    // the window is open.
    state.Progress = nullptr;
    FreeProgressDialog();
    if (!checked)
        return mrCancel;

    int result = dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
    if (result == mrOk) {
        // The caller's options are touched only after OK. Both calls must come before the return,
        // as the state is destroyed together with the dialog.
        modeAndOptions = state.GetModeAndOptions();
        state.StoreResults();
    }
    return result;
}

int ExecuteReview(std::uint16_t& modeAndOptions, TSegmentList& segments,
                  TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                  ILTSpellerRef speller) {
    return TSpellerConfirmDialog::Execute(modeAndOptions, segments, misspelledWords,
                                          falseAlarmWords, std::move(speller));
}

} // namespace Lintor
