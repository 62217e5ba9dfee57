#pragma once

#include <array>

#include <QFrame>

#include "review/USpellerConfirmOptionsFrame.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The exclusion options frame of the review window: a one-line bar with the summary of the
// options in force that opens into the six boxes with Apply and Defaults. It shows the
// options model and forwards every click to it.
namespace Lintor {

class TOptionsFrameWidget : public QFrame, private IOptionsFrameView {
public:
    explicit TOptionsFrameWidget(TSpellerConfirmOptionsFrame& frame, QWidget* parent = nullptr);
    ~TOptionsFrameWidget() override;

    // Sizes the controls to the current font; the closed frame is one bar high.
    void UpdateLayout();
    // Mirrors the model after its idle update: summary or "Editing...", the boxes and their
    // enabling, the caption of the open/close button.
    void IdleUpdate();
    // The focused control lies inside the frame.
    bool ContainsFocus() const;

    int ExpandedWidth = 0;
    int ExpandedHeight = 0;
    int CollapsedWidth = 0;
    int CollapsedHeight = 0;

    QAction* ActionSettings;
    QAction* ActionApply;
    QAction* ActionUndo;
    QAction* ActionSetDefaults;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ExpandedChanged() override;
    void FocusCheckBox(int index) override;
    void MirrorCheckBoxes();
    void PlaceTopPanel();

    TSpellerConfirmOptionsFrame& Frame;
    QWidget* TopPanel;
    QPushButton* ExpandButton;
    QFrame* SettingsBevel;
    QLabel* SettingsLabel;
    QFrame* MainPanel;
    QGroupBox* ExcludeGroupBox;
    std::array<QCheckBox*, 6> CheckBoxes{};
    QPushButton* ApplyButton;
    QPushButton* DefaultsButton;
};

} // namespace Lintor
