/*
 * Tests the options frame without a window: six check boxes, numbered 0 to 5, that stand for the
 * bits of one option byte. The frame keeps two values apart, the byte in force (Applied) and what
 * the boxes show. Editing changes the boxes, applying copies them into Applied and tells the
 * owner, and undoing copies Applied back. Summary text and dependent boxes are refreshed by
 * FrameActionListUpdate, so the tests call it after a change and before looking at them. The last
 * test runs the frame inside a review, where applying starts a new check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReviewFixture.h"
#include "review/USpellerConfirmOptionsFrame.h"

using Lintor::TSpellerConfirmOptionsFrame;
using namespace ReviewTest;
using ::testing::ElementsAre;

namespace {

std::uint8_t Boxes(const TSpellerConfirmOptionsFrame& frame) {
    return frame.GetCheckBoxes();
}

TEST(OptionsFrame, SummaryNamesTheOptionsInForce) {
    struct TCase {
        std::uint8_t Options;
        const char16_t* Expected;
    };
    // Bit 3 covers bit 4, so 8 | 16 gives one name while 16 alone gives the narrower one. For the
    // same reason 63, with six bits set, lists five names.
    const TCase cases[] = {
        {0, u"Currently Excluding: "},
        {7, u"Currently Excluding: Words with numbers, Mixed case words in source, "
            u"Segments with source=target"},
        {8 | 16, u"Currently Excluding: UPPERCASE words"},
        {16, u"Currently Excluding: UPPERCASE words in source"},
        {32 | 1, u"Currently Excluding: Words with numbers, Abbreviations"},
        {63, u"Currently Excluding: Words with numbers, Mixed case words in source, Segments "
             u"with source=target, UPPERCASE words, Abbreviations"},
    };
    // The plus sign in the message turns the byte into an int, which prints as a number and not as
    // a character.
    for (const TCase& c : cases)
        EXPECT_EQ(TSpellerConfirmOptionsFrame::BuildSummary(c.Options), c.Expected) << +c.Options;
    // The valid range is 0 to 5; the indexes just outside it give an empty name.
    EXPECT_EQ(TSpellerConfirmOptionsFrame::OptionName(-1), u"");
    EXPECT_EQ(TSpellerConfirmOptionsFrame::OptionName(6), u"");
    EXPECT_EQ(TSpellerConfirmOptionsFrame::CheckBoxCaption(1),
              u"Words in mixed case with a match in source text");
}

TEST(OptionsFrame, BoxesShowExactlyTheByte) {
    // Covers each combination of the six bits. No FrameActionListUpdate runs here, so 8 comes back
    // as 8 without the box that follows it.
    for (int value = 0; value < 64; ++value) {
        TSpellerConfirmOptionsFrame frame;
        frame.SetCheckBoxes(static_cast<std::uint8_t>(value));
        EXPECT_EQ(Boxes(frame), value);
    }
}

TEST(OptionsFrame, CheckBox4DrivesCheckBox5) {
    TSpellerConfirmOptionsFrame frame;
    frame.SetChecked(3, true);
    frame.FrameActionListUpdate();
    EXPECT_TRUE(frame.Checked(4));
    EXPECT_FALSE(frame.CheckBox5Enabled);
    // Clearing the box also clears the one that followed it, and the user can set that one
    // separately again.
    frame.SetChecked(3, false);
    frame.FrameActionListUpdate();
    EXPECT_FALSE(frame.Checked(4));
    EXPECT_TRUE(frame.CheckBox5Enabled);

    // Bits 3 and 4 together: box 5 checked and disabled, the summary names one option.
    frame.SetApplied(8 | 16);
    frame.FrameActionListUpdate();
    EXPECT_TRUE(frame.Checked(3));
    EXPECT_TRUE(frame.Checked(4));
    EXPECT_FALSE(frame.CheckBox5Enabled);
    EXPECT_EQ(frame.SettingsLabelCaption, u"Currently Excluding: UPPERCASE words");
}

TEST(OptionsFrame, OnlyTheBoxThatUppercaseCoversIsEverDisabled) {
    for (int value = 0; value < 64; ++value) {
        TSpellerConfirmOptionsFrame frame;
        frame.SetCheckBoxes(static_cast<std::uint8_t>(value));
        // With value 8, box 4 is disabled and the other five are enabled; with value 16 all six
        // are enabled, since it is bit 3 that decides.
        for (int box = 0; box < 6; ++box)
            EXPECT_EQ(frame.CheckBoxEnabled(box), box != 4 || !(value & 8)) << value << " " << box;
    }
    TSpellerConfirmOptionsFrame frame;
    EXPECT_FALSE(frame.CheckBoxEnabled(-1));
    EXPECT_FALSE(frame.CheckBoxEnabled(6));
}

TEST(OptionsFrame, StoredZeroKeepsTheDesignState) {
    TSpellerConfirmOptionsFrame frame;
    // A stored 0 leaves the boxes at their initial 7, so for a while the summary names nothing
    // while three boxes are checked.
    frame.SetApplied(0);
    frame.FrameActionListUpdate();
    EXPECT_EQ(frame.SettingsLabelCaption, u"Currently Excluding: ");
    EXPECT_EQ(Boxes(frame), 7) << "the boxes keep their design state";

    frame.ActionSettingsExecute(); // open
    EXPECT_TRUE(frame.Expanded);
    EXPECT_EQ(frame.SettingsCaption(), u"Exclusions \u25B2");
    frame.FrameActionListUpdate();
    EXPECT_EQ(frame.SettingsLabelCaption, u"Editing...");
    EXPECT_EQ(Boxes(frame), 7);

    // Leaving the open frame drops the edits.
    frame.Undo();
    frame.SetExpanded(false);
    EXPECT_EQ(Boxes(frame), 0);
    EXPECT_EQ(frame.SettingsCaption(), u"Exclusions \u25BC");

    // Counts the calls. Its Applied is a counter, unlike the option byte of the same name in the
    // frame.
    struct TOwner : Lintor::IOptionsFrameOwner {
        void OptionsFrameApply() override { ++Applied; }
        int Applied = 0;
    } owner;
    TSpellerConfirmOptionsFrame fresh;
    fresh.SetApplied(0);
    fresh.OnApply = &owner;
    // Applying without opening the frame first takes the 7 shown by the boxes, not the stored 0.
    fresh.ActionApplyExecute();
    EXPECT_EQ(fresh.Applied, 7) << "apply at once applies what the boxes show";
    EXPECT_EQ(owner.Applied, 1);
}

TEST(OptionsFrame, DefaultsOnlyChangeTheBoxes) {
    struct TView : Lintor::IOptionsFrameView {
        void FocusCheckBox(int index) override { Focused = index; }
        // Starts at -1 so that the 0 expected later proves that the first box was given the focus.
        int Focused = -1;
    } view;
    TSpellerConfirmOptionsFrame frame;
    frame.SetView(&view);
    frame.SetApplied(32);
    frame.FrameActionListUpdate();
    EXPECT_TRUE(frame.SetDefaultsEnabled);
    frame.ActionSetDefaultsExecute();
    EXPECT_EQ(Boxes(frame), 7);
    // Defaults fill the boxes only; 32 stays in force until the user applies, and undo can
    // therefore return to it.
    EXPECT_EQ(frame.Applied, 32);
    EXPECT_EQ(view.Focused, 0);
    frame.FrameActionListUpdate();
    EXPECT_FALSE(frame.SetDefaultsEnabled) << "disabled while the boxes show 7";
    frame.ActionUndoExecute();
    EXPECT_EQ(Boxes(frame), 32);
}

TEST(OptionsFrame, ApplyRerunsTheCheckWithTheNewByteKeepingTheReview) {
    // The options sit in the high byte of this value: 0x0700 is 7 * 256, and the speller sees 7.
    TReview review({"Haus 12 Zelt"}, 0x0700);
    ASSERT_TRUE(review.Run());
    review.State.ExcludeWord(u"Zelt");
    ASSERT_THAT(review.Speller->OptionsSeen, ElementsAre(7));

    // Apply without any change still runs the check again.
    review.State.OptionsFrame.ActionSettingsExecute();
    review.State.OptionsFrame.ActionApplyExecute();
    EXPECT_FALSE(review.State.OptionsFrame.Expanded);
    EXPECT_THAT(review.Speller->OptionsSeen, ElementsAre(7, 7));
    EXPECT_THAT(review.Excluded(), ElementsAre("Zelt")) << "the reviewed word stays set aside";
    EXPECT_THAT(Texts(review.FalseAlarmWords), ElementsAre("Zelt"));
    // The focus request made last is for the word list, as the frame has closed.
    EXPECT_EQ(review.View.Focused.back(), Lintor::TReviewList::WordListView);

    // Box 5 adds 32 to the 7 in force, giving 39, and the combined value becomes 39 * 256 with a
    // low byte of 0.
    review.State.OptionsFrame.SetChecked(5, true);
    review.State.OptionsFrame.ActionApplyExecute();
    EXPECT_EQ(review.State.Options, 39);
    EXPECT_EQ(review.Speller->OptionsSeen.back(), 39);
    EXPECT_EQ(review.State.GetModeAndOptions(), 39 * 256);
}

} // namespace
