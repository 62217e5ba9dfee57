#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/UExclusionOptions.h"

// The model of the exclusion options frame: the option byte in force, the six boxes being
// edited, and the open or closed state. The window draws it and forwards clicks to it.
namespace Lintor {

// What the frame's window supplies. Every notification does nothing by default.
class IOptionsFrameView {
public:
    virtual ~IOptionsFrameView() = default;
    // The frame opened or closed: resize it, mirror the caption.
    virtual void ExpandedChanged() {}
    // A box should take the input focus.
    virtual void FocusCheckBox(int /*index*/) {}
};

// The frame's owner: Apply re-runs the check there.
class IOptionsFrameOwner {
public:
    virtual ~IOptionsFrameOwner() = default;
    virtual void OptionsFrameApply() = 0;
};

class TSpellerConfirmOptionsFrame {
public:
    static constexpr int OptionCount = ExclusionOptionCount;

    TSpellerConfirmOptionsFrame();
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
    // A click on box Index or a programmatic change; a box covered by Index follows it.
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

    // Null restores the no-op view.
    void SetView(IOptionsFrameView* view);
    // Box Index may be changed: false while the box that covers it is checked.
    bool CheckBoxEnabled(int index) const;

    std::uint8_t Applied = 0;
    bool Expanded = false;

    // Set by FrameActionListUpdate.
    std::u16string SettingsLabelCaption = BuildSummary(0);
    bool CheckBox5Enabled = true;
    bool SetDefaultsEnabled = false;

    // Told by Apply, also when the byte did not change; null for none.
    IOptionsFrameOwner* OnApply = nullptr;

private:
    IOptionsFrameView* View;
    // The design state is the default options, set by the constructor.
    std::array<bool, OptionCount> CheckBoxes{};
};

} // namespace Lintor
