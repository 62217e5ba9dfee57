#pragma once

#include <cstdint>
#include <functional>

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QTreeView>

#include "review/UWordListViewState.h"

// The unknown list of the review window: a virtual three-column list over the state's
// UnknownWords. It draws the rows the state describes and forwards what the user does; the
// review window forwards the state's notifications to it.
namespace Lintor {

class TSpellerConfirmState;

class TWordListWidget : public QTreeView {
public:
    static constexpr int WordColumnWidth = 100;
    static constexpr int WordColumnMinimum = 60;
    static constexpr int InstancesColumnWidth = 68;
    static constexpr int InstancesColumnMinimum = 40;

    explicit TWordListWidget(TSpellerConfirmState& state, QWidget* parent = nullptr);
    ~TWordListWidget() override;

    // The state's notifications.
    void RowCountChanged(int rowCount);
    void ListsChanged();
    void SuspendRepaint();
    void ResumeRepaint();
    void ScrollIntoView(int row);
    // The Sample column takes the client width the other two leave (never below zero).
    void RefitColumns();
    void RepaintWordList();

    // The top row drawn, or -1, and the number of rows shown at once.
    int TopRow() const;
    int RowsShown() const;

    TWordListViewState& ViewState() { return Tip; }

    // Bits per pixel of the screen, read at creation.
    int ColorDepth = 32;
    // The millisecond tick of the tip; tests replace it.
    std::function<std::uint32_t()> Clock;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

public:
    void keyboardSearch(const QString& search) override;

private:
    class TData;
    class TDelegate;
    friend class TDelegate;

    QColor Color(TSystemColor color) const;
    // Writes the state's selection and focus mark into the toolkit's selection model.
    void MirrorSelection();
    void SectionResized(int logicalIndex, int oldSize, int newSize);

    TSpellerConfirmState& State;
    TWordListViewState Tip;
    TData* Data;
    TDelegate* Delegate;
    QColor Colors[9];
    int Mirroring = 0;
    bool Refitting = false;
    bool HeaderResizing = false;
    QString TypedText;
    QElapsedTimer TypedTimer;
};

} // namespace Lintor
