#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include "core/ULTSpellerClasses.h"
#include "review/USpellerConfirmDialog.h"

// The review window over a real check run with the German dictionary, on the offscreen
// platform, driven as a user drives it.
namespace WindowTest {

std::string A(const std::u16string& text);
std::string A(const QString& text);

// Segments whose targets hold a few words the dictionary does not know: "quxbar" twice
// (once capitalised), "XQZW" twice (once in its source), "Blorf" and "Blorfs" once.
std::vector<std::pair<std::u16string, std::u16string>> GermanSegments();

class ReviewWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Creates the window, runs the first check and shows it, as Execute does.
    void Open(std::uint16_t modeAndOptions = 0x0700,
              std::vector<std::pair<std::u16string, std::u16string>> segments = GermanSegments());
    // Lets the event loop run empty, so that the idle update runs.
    static void Idle();

    template <typename T> T* Find(const char* name) const {
        T* found = Dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* Action(Lintor::TReviewAction id) const { return Dialog->Action(id); }
    Lintor::TSpellerConfirmState& State() const { return Dialog->State(); }

    std::vector<std::string> Unknown() const;
    std::vector<std::string> Excluded() const;
    std::string FocusedName() const;
    void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Focuses a list by its accelerator, as the user does with Alt and the label's letter.
    void FocusWordList();
    void FocusExcludedList();
    // Clicks the row of the unknown list / the entry of the excluded list showing Text.
    void ClickWord(const std::string& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void ClickExcluded(const std::string& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       bool doubleClick = false);
    // Visible item captions of a menu, "-" for a separator; submenus by their caption.
    static std::vector<std::string> Captions(QMenu* menu);
    // Opens the menu of a button and picks the item with Caption with a click.
    void PickFromButtonMenu(const char* button, const char* menu, const std::string& caption);

    Lintor::TSegmentList Segments;
    Lintor::TUnknownWordList MisspelledWords;
    Lintor::TUnknownWordList FalseAlarmWords;
    std::unique_ptr<Lintor::TSpellerConfirmDialog> Dialog;
};

} // namespace WindowTest
