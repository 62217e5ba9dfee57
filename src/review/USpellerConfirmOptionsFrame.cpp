#include "review/USpellerConfirmOptionsFrame.h"

namespace Lintor {

std::u16string TSpellerConfirmOptionsFrame::OptionName(int index) {
    static const char16_t* const names[OptionCount] = {
        u"Words with numbers", u"Mixed case words in source", u"Segments with source=target",
        u"UPPERCASE words",    u"UPPERCASE words in source",  u"Abbreviations"};
    if (index < 0 || index >= OptionCount)
        return {};
    return names[index];
}

std::u16string TSpellerConfirmOptionsFrame::CheckBoxCaption(int index) {
    static const char16_t* const captions[OptionCount] = {
        u"Words with numbers",
        u"Words in mixed case with a match in source text",
        u"Segments where target text matches source text",
        u"Words in UPPERCASE",
        u"Words in UPPERCASE with a match in source text",
        u"Abbreviations"};
    if (index < 0 || index >= OptionCount)
        return {};
    return captions[index];
}

std::u16string TSpellerConfirmOptionsFrame::BuildSummary(std::uint8_t options) {
    std::u16string names;
    for (int i = 0; i < OptionCount; ++i) {
        if (!(options & (1u << i)))
            continue;
        // Excluding every UPPERCASE word makes the source test moot.
        if (i == 4 && (options & 8))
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
    if (OnExpandedChanged)
        OnExpandedChanged();
}

bool TSpellerConfirmOptionsFrame::Checked(int index) const {
    return index >= 0 && index < OptionCount && CheckBoxes[index];
}

void TSpellerConfirmOptionsFrame::SetChecked(int index, bool value) {
    if (index < 0 || index >= OptionCount || CheckBoxes[index] == value)
        return;
    CheckBoxes[index] = value;
    if (index == 3)
        CheckBox4Click();
}

void TSpellerConfirmOptionsFrame::CheckBox4Click() {
    SetChecked(4, CheckBoxes[3]);
}

void TSpellerConfirmOptionsFrame::ActionSettingsExecute() {
    SetExpanded(!Expanded);
}

void TSpellerConfirmOptionsFrame::ActionApplyExecute() {
    SetApplied(GetCheckBoxes());
    SetExpanded(false);
    if (OnApply)
        OnApply();
}

void TSpellerConfirmOptionsFrame::ActionUndoExecute() {
    Undo();
}

void TSpellerConfirmOptionsFrame::ActionSetDefaultsExecute() {
    SetCheckBoxes(DefaultOptions);
    if (OnFocusCheckBox)
        OnFocusCheckBox(0);
}

void TSpellerConfirmOptionsFrame::FrameActionListUpdate() {
    SettingsLabelCaption = Expanded ? std::u16string(u"Editing...") : BuildSummary(Applied);
    CheckBox5Enabled = !CheckBoxes[3];
    SetDefaultsEnabled = GetCheckBoxes() != DefaultOptions;
}

std::u16string TSpellerConfirmOptionsFrame::SettingsCaption() const {
    return Expanded ? u"Exclusions \u25B2" : u"Exclusions \u25BC";
}

} // namespace Lintor
