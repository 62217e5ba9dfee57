/*
 * Builds the widget half of the options frame and keeps it in step with the options model. Control
 * runs inwards through the four QActions and the boxes' clicked signals to the model, and the
 * model answers through the view calls ExpandedChanged and FocusCheckBox. Nothing is stored twice:
 * captions, ticks and enabling are copied back from the model by IdleUpdate and MirrorCheckBoxes.
 * UpdateLayout computes the open size from the font, ExpandedChanged switches between that size
 * and the remembered closed one, and PlaceTopPanel fits the bar and panel to whatever size
 * results.
 */
#include "review/UOptionsFrameWidget.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "review/USpellerConfirmOptionsFrame.h"

namespace Lintor {

namespace {

// Inner margin of the open frame around the group box and the buttons.
constexpr int PanelMargin = 8;
constexpr int GroupBoxTop = 4;
constexpr int CheckBoxLeft = 8;
constexpr int CheckBoxIndent = 16;

// A button that only points at its action: it runs it and shows its caption and enabling.
QPushButton* ActionButton(QAction* action, const char* name, QWidget* parent) {
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    // Going through trigger means a disabled action stays silent whatever the button's own state.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the context object of this connection, so it ends with the button and the
    // lambda cannot touch a deleted one. The enabling is not copied at creation; a new action and
    // a new button both start enabled, and only later changes need to be passed on.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
    return button;
}

QAction* NewAction(const char* name, const QString& caption, QObject* parent) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    return action;
}

} // namespace

// The controls are built first and the model is connected last, because the view calls use
// CheckBoxes, MainPanel and the actions. The reference to the model is kept, so the model has to
// outlive this widget.
TOptionsFrameWidget::TOptionsFrameWidget(TSpellerConfirmOptionsFrame& frame, QWidget* parent)
    : QFrame(parent), Frame(frame) {
    setObjectName("OptionsFrame");
    ActionSettings =
        NewAction("ActionSettings", QString::fromStdU16String(Frame.SettingsCaption()), this);
    ActionApply = NewAction("ActionApply", "&Apply", this);
    ActionUndo = NewAction("ActionUndo", "&Undo", this);
    ActionSetDefaults = NewAction("ActionSetDefaults", "&Defaults", this);
    connect(ActionSettings, &QAction::triggered, this, [this] { Frame.ActionSettingsExecute(); });
    connect(ActionApply, &QAction::triggered, this, [this] { Frame.ActionApplyExecute(); });
    connect(ActionUndo, &QAction::triggered, this, [this] { Frame.ActionUndoExecute(); });
    connect(ActionSetDefaults, &QAction::triggered, this,
            [this] { Frame.ActionSetDefaultsExecute(); });

    TopPanel = new QWidget(this);
    TopPanel->setObjectName("TopPanel");
    ExpandButton = ActionButton(ActionSettings, "ExpandButton", TopPanel);
    SettingsBevel = new QFrame(TopPanel);
    SettingsBevel->setObjectName("SettingsBevel");
    SettingsBevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SettingsLabel = new QLabel(TopPanel);
    SettingsLabel->setObjectName("SettingsLabel");
    SettingsLabel->setTextFormat(Qt::PlainText);
    SettingsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName("MainPanel");
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MainPanel->setAutoFillBackground(true);
    ExcludeGroupBox = new QGroupBox("Exclude", MainPanel);
    ExcludeGroupBox->setObjectName("ExcludeGroupBox");
    // OptionCount must not exceed the six slots of CheckBoxes, which are filled here by the
    // option's index.
    for (int i = 0; i < TSpellerConfirmOptionsFrame::OptionCount; ++i) {
        auto* box = new QCheckBox(
            QString::fromStdU16String(TSpellerConfirmOptionsFrame::CheckBoxCaption(i)),
            ExcludeGroupBox);
        box->setObjectName(QString("CheckBox%1").arg(i + 1));
        // The clicked signal comes from the user's action and not from setChecked, so mirroring
        // cannot call the model again. All boxes are mirrored afterwards because the model has the
        // last word on each of them, including the one just clicked.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            Frame.SetChecked(i, checked);
            MirrorCheckBoxes();
        });
        CheckBoxes[i] = box;
    }
    ApplyButton = ActionButton(ActionApply, "ApplyButton", MainPanel);
    DefaultsButton = ActionButton(ActionSetDefaults, "DefaultsButton", MainPanel);
    // The closed frame gives this panel no height, but its boxes could still be reached with the
    // Tab key; disabling it keeps the focus out.
    MainPanel->setEnabled(false);

    Frame.SetView(this);
    MirrorCheckBoxes();
    UpdateLayout();
    // The model brings its own state up to date first, then IdleUpdate copies it; the other way
    // round the frame would show stale values.
    Frame.FrameActionListUpdate();
    IdleUpdate();
}

// The model may live on, so it must forget this view before the controls go.
TOptionsFrameWidget::~TOptionsFrameWidget() {
    Frame.SetView(nullptr);
}

// An index outside the boxes is ignored. A disabled widget does not take the focus, so this works
// only while MainPanel is enabled.
void TOptionsFrameWidget::FocusCheckBox(int index) {
    if (index >= 0 && index < static_cast<int>(CheckBoxes.size()))
        CheckBoxes[index]->setFocus(Qt::OtherFocusReason);
}

// With a font height of 16 and a caption 50 wide, the button is 74 by 24, the bar 25 high and a
// row 19. The group box is then 296 wide and 136 high, Apply starts at 144 and ends at 171, and
// the open frame measures 312 by 202.
void TOptionsFrameWidget::UpdateLayout() {
    QFontMetrics labelFont = SettingsLabel->fontMetrics();
    int w = labelFont.horizontalAdvance(ActionSettings->text());
    // The label's height as sized to its caption in the current font.
    int h = labelFont.height();

    int buttonWidth = w + 24;
    int buttonHeight = h + 8;
    ExpandButton->setGeometry(0, 0, buttonWidth, buttonHeight);
    int barHeight = buttonHeight + 1;

    int r = h + 3;
    int groupWidth = 4 * buttonWidth;
    // Seven rows for six boxes: the first one is left to the group's title, which is why box i
    // starts at row i + 1.
    ExcludeGroupBox->setGeometry(PanelMargin, GroupBoxTop, groupWidth, 7 * r + 3);
    for (int i = 0; i < static_cast<int>(CheckBoxes.size()); ++i) {
        // The fifth box is indented and loses the same amount of width, so all right edges stay
        // aligned.
        int left = CheckBoxLeft + (i == 4 ? CheckBoxIndent : 0);
        CheckBoxes[i]->setGeometry(left, r * (i + 1), groupWidth - left - CheckBoxLeft, r);
    }
    int applyTop = ExcludeGroupBox->y() + ExcludeGroupBox->height() + 4;
    ApplyButton->setGeometry(PanelMargin, applyTop, buttonWidth, buttonHeight + 3);
    DefaultsButton->setGeometry(ApplyButton->x() + ApplyButton->width() + 6, applyTop, buttonWidth,
                                buttonHeight + 3);

    ExpandedHeight = barHeight + ApplyButton->y() + ApplyButton->height() + 6;
    ExpandedWidth = 4 * buttonWidth + 16;
    if (Frame.Expanded) {
        // A new font while open: the closed size to come is one bar of the new font.
        CollapsedHeight = barHeight;
        resize(ExpandedWidth, ExpandedHeight);
    } else {
        resize(width(), barHeight);
    }
    // Needed even after resize, which sends no resize event when the size stays the same, although
    // the button may have grown or shrunk.
    PlaceTopPanel();
}

void TOptionsFrameWidget::PlaceTopPanel() {
    int barHeight = ExpandButton->height() + 1;
    TopPanel->setGeometry(0, 0, width(), barHeight);
    int labelLeft = ExpandButton->x() + ExpandButton->width() + 16;
    // A frame narrower than the button gives the label no width instead of a negative one.
    SettingsLabel->setGeometry(labelLeft, 0, std::max(0, TopPanel->width() - labelLeft - 4),
                               ExpandButton->height());
    SettingsBevel->setGeometry(labelLeft - 2, ExpandButton->y(), SettingsLabel->width() + 4,
                               SettingsLabel->height() + 1);
    // In the closed frame the height equals the bar's, which leaves the panel zero pixels high and
    // so out of sight.
    MainPanel->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

void TOptionsFrameWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceTopPanel();
}

// Opening saves the present size before resizing, since closing returns to exactly that; read any
// later it would be the open size. The panel is enabled before the model is updated, so that a box
// can receive the focus.
void TOptionsFrameWidget::ExpandedChanged() {
    if (Frame.Expanded) {
        MainPanel->setEnabled(true);
        CollapsedWidth = width();
        CollapsedHeight = height();
        ActionSettings->setText(QString::fromStdU16String(Frame.SettingsCaption()));
        resize(ExpandedWidth, ExpandedHeight);
        // The open frame may cover its siblings, so it has to lie on top of them.
        raise();
    } else {
        MainPanel->setEnabled(false);
        ActionSettings->setText(QString::fromStdU16String(Frame.SettingsCaption()));
        resize(CollapsedWidth, CollapsedHeight);
    }
    Frame.FrameActionListUpdate();
    IdleUpdate();
}

void TOptionsFrameWidget::MirrorCheckBoxes() {
    for (int i = 0; i < static_cast<int>(CheckBoxes.size()); ++i) {
        if (CheckBoxes[i]->isChecked() != Frame.Checked(i)) {
            // setChecked emits toggled when the state changes; the blocker keeps a change that
            // came from the model from being announced as a new one.
            QSignalBlocker quiet(CheckBoxes[i]);
            CheckBoxes[i]->setChecked(Frame.Checked(i));
        }
    }
}

void TOptionsFrameWidget::IdleUpdate() {
    SettingsLabel->setText(QString::fromStdU16String(Frame.SettingsLabelCaption));
    MirrorCheckBoxes();
    for (int i = 0; i < static_cast<int>(CheckBoxes.size()); ++i)
        CheckBoxes[i]->setEnabled(Frame.CheckBoxEnabled(i));
    ActionSetDefaults->setEnabled(Frame.SetDefaultsEnabled);
    QString caption = QString::fromStdU16String(Frame.SettingsCaption());
    // A new text makes the action emit changed, and that carries the caption on to ExpandButton.
    if (ActionSettings->text() != caption)
        ActionSettings->setText(caption);
}

bool TOptionsFrameWidget::ContainsFocus() const {
    QWidget* focused = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, hence the separate comparison. The focus widget
    // is null while no widget of the application has the focus.
    return focused && (focused == this || isAncestorOf(focused));
}

} // namespace Lintor
