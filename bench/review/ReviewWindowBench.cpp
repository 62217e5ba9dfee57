// The review window over 100,000 unknown words, on the offscreen platform: how long it takes
// to open, to sort by each column and to scroll a page, each until the window has painted and
// run its idle update. Prints one line per step with the slowest and the median of its runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

#include "EveryWordSpeller.h"
#include "review/USpellerConfirmDialog.h"

using namespace Lintor;

namespace {

// Distinct made-up words, some of them with several instances, five to a segment.
TSegmentList MakeSegments(int wordCount) {
    // One entry per instance, so a word with several instances stands here several times until the
    // list is shuffled and cut into segments.
    std::vector<std::u16string> tokens;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < wordCount; ++i) {
        std::u16string word;
        int length = 5 + static_cast<int>(next() % 8);
        for (int c = 0; c < length; ++c)
            word += static_cast<char16_t>(u'a' + next() % 26);
        if (i % 3 == 0)
            word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
        // Appends the base-26 digits of i, lowest first: 27 adds "bb", and 0 adds nothing.
        for (int n = i; n > 0; n /= 26)
            word += static_cast<char16_t>(u'a' + n % 26); // distinct
        // Every tenth word gets 1 to 12 instances, the others exactly one.
        int instances = 1 + (i % 10 == 0 ? static_cast<int>(next() % 12) : 0);
        for (int k = 0; k < instances; ++k)
            tokens.push_back(word);
    }
    // A Fisher-Yates shuffle from the end: each position swaps with one at or before it, which
    // scatters the instances of a word over the segments.
    for (std::size_t i = tokens.size(); i > 1; --i)
        std::swap(tokens[i - 1], tokens[next() % i]);
    TSegmentList segments;
    for (std::size_t i = 0; i < tokens.size(); i += 5) {
        std::u16string target;
        for (std::size_t k = i; k < std::min(i + 5, tokens.size()); ++k)
            target += (k > i ? u" " : u"") + tokens[k];
        // The number passed is the index of the segment's first token, so it goes 0, 5, 10 and so
        // on.
        segments.Add(static_cast<std::int32_t>(i), u"Source", target);
    }
    return segments;
}

// Wall time, and the processor time of this thread, which other load on the machine does not
// inflate.
struct TStamp {
    std::chrono::steady_clock::time_point Wall;
    // In ticks of std::clock, which adds up the processor time of the process.
    std::clock_t Cpu;
};

struct TClock {
    static TStamp now() { return {std::chrono::steady_clock::now(), std::clock()}; }
};

struct TTime {
    double Wall;
    double Cpu;
    // Sorting goes by wall time alone, so Report has to look for the largest processor time
    // separately.
    bool operator<(const TTime& other) const { return Wall < other.Wall; }
};

// Multiplying by 1000.0 first keeps the division in floating point; at 1,000,000 ticks per second,
// 25,000 ticks give 25 ms.
TTime Milliseconds(const TStamp& since) {
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since.Wall)
                .count(),
            1000.0 * static_cast<double>(std::clock() - since.Cpu) / CLOCKS_PER_SEC};
}

// Events, paint and the idle update, as after a user's action.
void Settle(TSpellerConfirmDialog& dialog) {
    // The first pass handles what the action has queued, the direct call does the idle update, and
    // the second pass handles the events and repaints that the update itself has caused.
    QCoreApplication::processEvents();
    dialog.MainActionListUpdate();
    QCoreApplication::processEvents();
}

// Takes a copy, so sorting leaves the caller's list in order. The slowest processor time may
// belong to another run than the slowest wall time.
void Report(const char* step, std::vector<TTime> times) {
    std::sort(times.begin(), times.end());
    double slowestCpu = 0;
    for (const TTime& time : times)
        slowestCpu = std::max(slowestCpu, time.Cpu);
    std::printf("%-30s %7.1f ms slowest %7.1f ms median   processor %7.1f ms slowest (%zu runs)\n",
                step, times.back().Wall, times[times.size() / 2].Wall, slowestCpu, times.size());
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, since Qt picks its platform plugin
    // there. The final 0 keeps a value that is already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("LINTOR_REVIEW");
    int words = argc > 1 ? std::atoi(argv[1]) : 100000;
    QApplication application(argc, argv);

    TSegmentList segments = MakeSegments(words);
    TUnknownWordList misspelled;
    TUnknownWordList falseAlarms;
    std::vector<TTime> open;
    std::vector<TTime> run;
    // Declared after the application and so destroyed before it, as Qt requires of widgets.
    std::unique_ptr<TSpellerConfirmDialog> dialog;
    for (int i = 0; i < 3; ++i) {
        dialog = std::make_unique<TSpellerConfirmDialog>();
        dialog->State().Init(0x0700, segments, misspelled, falseAlarms,
                             std::make_shared<TEveryWordSpeller>());
        // The check is timed on its own, before the window is shown, so that "open" covers just
        // showing and settling.
        auto started = TClock::now();
        dialog->State().DoSpellCheck(false);
        run.push_back(Milliseconds(started));
        started = TClock::now();
        dialog->show();
        Settle(*dialog);
        open.push_back(Milliseconds(started));
        // Destroys the old dialog outside the timed spans and before the next one is built. The
        // third stays open for the measurements below.
        if (i < 2)
            dialog.reset();
    }
    std::printf("%d unknown words in %zu segments\n", dialog->State().UnknownWords.Count(),
                segments.size());
    Report("check run (before the window)", run);
    Report("open", open);

    // The lookup goes by object name, so it depends on the dialog giving its view this name;
    // findChild returns null when nothing matches.
    auto* view = dialog->findChild<QTreeView*>("WordListView");
    QHeaderView* header = view->header();
    const char* columns[] = {"sort by Word", "sort by Instances", "sort by Sample"};
    for (int column = 0; column < 3; ++column) {
        std::vector<TTime> times;
        for (int i = 0; i < 4; ++i) {
            // The middle of the column's header section, in viewport coordinates, well away from
            // the edges where a press would start a resize.
            QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
            auto started = TClock::now();
            QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once and returns when the event is handled, so the press and
            // release make a full click before Settle runs.
            QApplication::sendEvent(header->viewport(), &press);
            QApplication::sendEvent(header->viewport(), &release);
            Settle(*dialog);
            times.push_back(Milliseconds(started));
        }
        Report(columns[column], times);
    }

    // Focus and its repaint are dealt with before the clock starts, so the first page is not
    // charged for them.
    view->setFocus();
    Settle(*dialog);
    std::vector<TTime> scroll;
    for (int i = 0; i < 20; ++i) {
        auto started = TClock::now();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(view, &key);
        Settle(*dialog);
        scroll.push_back(Milliseconds(started));
    }
    Report("scroll a page", scroll);

    // Every word across and back, by the keys.
    std::vector<TTime> discard;
    std::vector<TTime> accept;
    // Accepting everything undoes the discard, so the second round starts with the words back on
    // their first side. Each move is settled before the next clock starts, which keeps the repaint
    // of one out of the time of the other.
    for (int i = 0; i < 2; ++i) {
        view->setFocus();
        Settle(*dialog);
        auto started = TClock::now();
        dialog->State().Execute(TReviewAction::ActionDiscardAll);
        Settle(*dialog);
        discard.push_back(Milliseconds(started));
        started = TClock::now();
        dialog->State().Execute(TReviewAction::ActionAcceptAll);
        Settle(*dialog);
        accept.push_back(Milliseconds(started));
    }
    Report("all words to the right", discard);
    Report("all words back", accept);
    return 0;
}
