#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The model of the exclusion options frame: the option byte in force, the six boxes being
// edited, and the open or closed state. The window draws it and forwards clicks to it.
namespace Lintor {

class TSpellerConfirmOptionsFrame {
public:
    static constexpr int OptionCount = 6;
    static constexpr std::uint8_t DefaultOptions = 7;

    TSpellerConfirmOptionsFrame() = default;
    TSpellerConfirmOptionsFrame(const TSpellerConfirmOptionsFrame&) = delete;
    TSpellerConfirmOptionsFrame& operator=(const TSpellerConfirmOptionsFrame&) = delete;

    // Short name of option bit Index for the summary; empty for any other index.
    static std::u16string OptionName(int index);
    // Caption of box Index; empty for any other index.
    static std::u16string CheckBoxCaption(int index);
    // "Currently Excluding: " and the short names of the bits set (bit 4 not when bit 3 is).
    static std::u16string BuildSummary(std::uint8_t options);

    void SetApplied(std::uint8_t value);
    void SetCheckBoxes(std::uint8_t value);
    std::uint8_t GetCheckBoxes() const;
    void Undo();
    void SetExpanded(bool value);

    bool Checked(int index) const;
    // A click on box Index or a programmatic change; a change of CheckBox4 sets CheckBox5 too.
    void SetChecked(int index, bool value);
    void CheckBox4Click();

    void ActionSettingsExecute();
    void ActionApplyExecute();
    void ActionUndoExecute();
    void ActionSetDefaultsExecute();
    // The idle update: fills the three view values below.
    void FrameActionListUpdate();

    // Caption of the open/close button: "Exclusions ▼" closed, "Exclusions ▲" open.
    std::u16string SettingsCaption() const;

    std::uint8_t Applied = 0;
    bool Expanded = false;

    // Set by FrameActionListUpdate.
    std::u16string SettingsLabelCaption = BuildSummary(0);
    bool CheckBox5Enabled = true;
    bool SetDefaultsEnabled = false;

    // Raised by Apply, also when the byte did not change.
    std::function<void()> OnApply;
    // Window hooks: the frame opened or closed (resize it), a box should take the focus.
    std::function<void()> OnExpandedChanged;
    std::function<void(int index)> OnFocusCheckBox;

private:
    // The design state: the first three boxes checked.
    std::array<bool, OptionCount> CheckBoxes{true, true, true, false, false, false};
};

} // namespace Lintor
