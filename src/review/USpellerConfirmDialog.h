#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>
#include <QPointer>

#include "core/ULTSpellerClasses.h"
#include "review/UReviewActions.h"
#include "review/USpellerConfirmState.h"

class QAction;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTextEdit;
class QWidget;

namespace Lintor {

class TAnchorPanel;
class TExcludedListModel;
class TOptionsFrameWidget;
class TWordListWidget;

// The review window: a thin frame over the review state. It lays out the controls, makes one
// QAction per action of the state's table, mirrors the state into the widgets on the idle hook
// and forwards what the user does to the state.
class TSpellerConfirmDialog : public QDialog, public IReviewView {
    Q_OBJECT

public:
    // FormCreate.
    explicit TSpellerConfirmDialog(QWidget* parent = nullptr);
    // FormDestroy.
    ~TSpellerConfirmDialog() override;

    // 1 = confirmed (modeAndOptions and both lists updated), 2 = cancelled or the check failed.
    // Shows the window modally unless LINTOR_REVIEW=confirm or no window can be shown.
    static int Execute(std::uint16_t& modeAndOptions, TSegmentList& segments,
                       TUnknownWordList& misspelledWords, TUnknownWordList& falseAlarmWords,
                       ILTSpellerRef speller);

    TSpellerConfirmState& State() { return FState; }

    void ApplyFontSize(int size);
    void SegmentPanelResize();
    void UpdateDiscardedLabel();
    // The idle-time update of the whole window.
    void MainActionListUpdate();

    QAction* Action(TReviewAction id) const { return Actions[static_cast<std::size_t>(id)]; }

    // IReviewView
    void DiscardedLabelChanged() override;
    void ModeCaptionsChanged() override;
    void FontSizeChanged(int size) override;
    void ShortcutsChanged() override;
    void InstanceChanged() override;
    void RepaintWordList() override;
    void DropDownMenu(TReviewPopup popup) override;
    void ShowAboutBox() override;
    void ListsChanged() override;
    void RowCountChanged(int rowCount) override;
    void SuspendRepaint() override;
    void ResumeRepaint() override;
    void ScrollIntoView(int row) override;
    void FocusList(TReviewList list) override;
    void StatusTextChanged(const std::u16string& text) override;
    void ShowStatusProgress(int maximum) override;
    void SetStatusProgress(int position) override;
    void HideStatusProgress() override;
    void RefitColumns() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void CreateControls();
    void CreateActions();
    void CreatePopupMenus();
    QMenu* CreatePopupMenu(TReviewPopup popup, const char* name);
    void BindMenuItem(QAction* item, TReviewMenuItem name, QAction* action);
    void MirrorActions();
    void MirrorExcludedList();
    void ExecuteAction(TReviewAction id);
    void ExcludedSelectionChanged();

    TSpellerConfirmState FState;

    std::array<QAction*, ReviewActionCount> Actions{};
    QMenu* MainPopup = nullptr;
    QMenu* DiscardPopup = nullptr;
    QMenu* AcceptPopup = nullptr;
    QMenu* WordListPopup = nullptr;
    QMenu* ExcludedPopup = nullptr;
    // The named popup items, each with the action it runs (none for a submenu).
    std::array<std::pair<QAction*, QAction*>, 8> MenuItems{};

    QFrame* RightPanel = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* AboutButton = nullptr;
    QWidget* MainPanel = nullptr;
    QSplitter* MainSplitter = nullptr;
    TAnchorPanel* WordListPanel = nullptr;
    TOptionsFrameWidget* OptionsFrame = nullptr;
    QLabel* Label1 = nullptr;
    TWordListWidget* WordListView = nullptr;
    QPushButton* DiscardButton = nullptr;
    QPushButton* DiscardMenuButton = nullptr;
    QPushButton* AcceptButton = nullptr;
    QPushButton* AcceptMenuButton = nullptr;
    QLabel* ExcludedLabel = nullptr;
    QListView* ExcludedListBox = nullptr;
    TExcludedListModel* ExcludedModel = nullptr;
    TAnchorPanel* SegmentPanel = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* CurrentSegmentEdit = nullptr;
    QLabel* SegmentCountLabel = nullptr;
    QTextEdit* SourceSegmentEdit = nullptr;
    QTextEdit* TargetSegmentEdit = nullptr;
    QStatusBar* MainStatusBar = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* MainProgressBar = nullptr;

    int ColorDepth = 0;
    bool Mirroring = false;
    bool Updating = false;
    bool Shown = false;
    bool LeftForOtherProgram = false;
    int RepaintLocks = 0;
    // What the instance display shows now.
    TInstanceDisplay Displayed;
    QMetaObject::Connection IdleConnection;
};

} // namespace Lintor
