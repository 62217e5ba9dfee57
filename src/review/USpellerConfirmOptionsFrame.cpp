/*
 * Keeps two copies of the exclusion options: the byte in force and the check boxes being edited.
 * Box edits, Undo and the defaults touch the boxes alone; Apply turns the boxes into the byte,
 * closes the frame and then tells the owner, which reads the byte back. Box changes go through
 * SetChecked, so that a covered box follows the one covering it.
 */
#include "review/USpellerConfirmOptionsFrame.h"

namespace Lintor {

namespace {

// Stands in for a missing window, so that View can be called without a null test.
IOptionsFrameView NoView;

// Index of the option with the given bit, or -1.
int IndexOfBit(std::uint8_t bit) {
    for (int i = 0; i < ExclusionOptionCount; ++i)
        if (ExclusionOptions[i].Bit == bit)
            return i;
    return -1;
}

} // namespace

TSpellerConfirmOptionsFrame::TSpellerConfirmOptionsFrame() : View(&NoView) {
    SetCheckBoxes(DefaultOptions);
}

void TSpellerConfirmOptionsFrame::SetView(IOptionsFrameView* view) {
    View = view ? view : &NoView;
}

std::u16string TSpellerConfirmOptionsFrame::OptionName(int index) {
    if (index < 0 || index >= OptionCount)
        return {};
    return ExclusionOptions[index].ShortName;
}

std::u16string TSpellerConfirmOptionsFrame::CheckBoxCaption(int index) {
    if (index < 0 || index >= OptionCount)
        return {};
    return ExclusionOptions[index].Caption;
}

std::u16string TSpellerConfirmOptionsFrame::BuildSummary(std::uint8_t options) {
    std::u16string names;
    for (int i = 0; i < OptionCount; ++i) {
        if (!(options & (1u << i)))
            continue;
        // CoveredBy is a mask tested against the whole byte, so a covered option is named only
        // when the option covering it is off.
        if (options & ExclusionOptions[i].CoveredBy)
            continue;
        if (!names.empty())
            names += u", ";
        names += OptionName(i);
    }
    return u"Currently Excluding: " + names;
}

void TSpellerConfirmOptionsFrame::SetApplied(std::uint8_t value) {
    if (value == Applied)
        return;
    Applied = value;
    SetCheckBoxes(value);
}

void TSpellerConfirmOptionsFrame::SetCheckBoxes(std::uint8_t value) {
    // In bit order: CheckBox4 drags CheckBox5 along, which is then set to its own bit.
    for (int i = 0; i < OptionCount; ++i)
        SetChecked(i, (value & (1u << i)) != 0);
}

std::uint8_t TSpellerConfirmOptionsFrame::GetCheckBoxes() const {
    std::uint8_t value = 0;
    for (int i = 0; i < OptionCount; ++i)
        if (CheckBoxes[i])
            value |= static_cast<std::uint8_t>(1u << i);
    return value;
}

void TSpellerConfirmOptionsFrame::Undo() {
    SetCheckBoxes(Applied);
}

void TSpellerConfirmOptionsFrame::SetExpanded(bool value) {
    Expanded = value;
    View->ExpandedChanged();
}

bool TSpellerConfirmOptionsFrame::Checked(int index) const {
    return index >= 0 && index < OptionCount && CheckBoxes[index];
}

void TSpellerConfirmOptionsFrame::SetChecked(int index, bool value) {
    if (index < 0 || index >= OptionCount || CheckBoxes[index] == value)
        return;
    // Stored before CheckBox4Click, which reads this box to set the covered ones. The equality
    // test above ends the nested calls for boxes that already agree.
    CheckBoxes[index] = value;
    if (ExclusionOptions[index].Bit == soUpperCase)
        CheckBox4Click();
}

bool TSpellerConfirmOptionsFrame::CheckBoxEnabled(int index) const {
    if (index < 0 || index >= OptionCount)
        return false;
    int covering = IndexOfBit(ExclusionOptions[index].CoveredBy);
    // An option whose CoveredBy matches no option's bit gets -1 here and stays enabled.
    return covering < 0 || !CheckBoxes[covering];
}

void TSpellerConfirmOptionsFrame::CheckBox4Click() {
    // Every box that UPPERCASE covers follows it.
    const int upper = IndexOfBit(soUpperCase);
    for (int i = 0; i < OptionCount; ++i)
        if (ExclusionOptions[i].CoveredBy == soUpperCase)
            SetChecked(i, CheckBoxes[upper]);
}

void TSpellerConfirmOptionsFrame::ActionSettingsExecute() {
    SetExpanded(!Expanded);
}

void TSpellerConfirmOptionsFrame::ActionApplyExecute() {
    // The byte must be in place before OnApply is called, since the owner takes Applied as its new
    // options.
    SetApplied(GetCheckBoxes());
    SetExpanded(false);
    if (OnApply)
        OnApply->OptionsFrameApply();
}

void TSpellerConfirmOptionsFrame::ActionUndoExecute() {
    Undo();
}

void TSpellerConfirmOptionsFrame::ActionSetDefaultsExecute() {
    SetCheckBoxes(DefaultOptions);
    View->FocusCheckBox(0);
}

void TSpellerConfirmOptionsFrame::FrameActionListUpdate() {
    // The label describes the byte in force, not the boxes, so while those are being edited it
    // gives no list of names.
    SettingsLabelCaption = Expanded ? std::u16string(u"Editing...") : BuildSummary(Applied);
    CheckBox5Enabled = CheckBoxEnabled(IndexOfBit(soUpperCaseInSource));
    SetDefaultsEnabled = GetCheckBoxes() != DefaultOptions;
}

std::u16string TSpellerConfirmOptionsFrame::SettingsCaption() const {
    return Expanded ? u"Exclusions \u25B2" : u"Exclusions \u25BC";
}

} // namespace Lintor
