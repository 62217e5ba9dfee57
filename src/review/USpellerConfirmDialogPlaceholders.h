#pragma once

#include <QFrame>
#include <QTreeView>

#include "review/USpellerConfirmState.h"

class QLabel;
class QPushButton;

// Plain stand-ins for the unknown-word list view and the options frame widget, with the calls
// the review window makes on them, until the full widgets take their place.
namespace Lintor {

class TWordListModel;

class TPlaceholderWordListView : public QTreeView {
    Q_OBJECT

public:
    TPlaceholderWordListView(TSpellerConfirmState& state, QWidget* parent = nullptr);

    void RowCountChanged(int rowCount);
    void ListsChanged();
    void SuspendRepaint();
    void ResumeRepaint();
    void ScrollIntoView(int row);
    void RefitColumns();
    void IdleUpdate();

    int ColorDepth = 24;

signals:
    void Entered();
    void Exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MirrorSelection();
    void SelectionToState();

    TSpellerConfirmState& State;
    TWordListModel* Model;
    bool Mirroring = false;
    int Locks = 0;
};

class TPlaceholderOptionsFrame : public QFrame {
    Q_OBJECT

public:
    TPlaceholderOptionsFrame(TSpellerConfirmOptionsFrame& frame, QWidget* parent = nullptr);

    void UpdateLayout();
    void IdleUpdate();
    bool ContainsFocus() const;

private:
    TSpellerConfirmOptionsFrame& Frame;
    QPushButton* ExpandButton;
    QLabel* SettingsLabel;
};

} // namespace Lintor
