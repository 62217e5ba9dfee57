#include "plugin/ULTSpeller.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "plugin/ULTSpellerFiles.h"
#include "plugin/UProgressDialog.h"

#include "engine/USpellerSpanish.h"
#include "platform/HostServices.h"
#include "review/USpellerConfirmReview.h"

namespace Lintor {

namespace {

// How the last review ended, for a host in this process: a null first result means both "the
// review was cancelled" and "nothing to report", and the C interface has no way to tell them
// apart. "confirmed", "confirmed-unsaved" (the settings could not be written), "cancelled" or
// "failed" (the speller was not ready).
constexpr const char* ReviewResultVariable = "LINTOR_REVIEW_RESULT";
bool ReviewConfirmed = false;

void TellReviewResult(const char* result) {
    Platform::SetEnvironmentVariable(ReviewResultVariable, result);
}

} // namespace

TDeclareSpeller::TDeclareSpeller()
    : TDeclareInfo(u"Spellcheck", u"Spell checker", u"Spelling, spell check") {
    AddFunction(
        "German (Germany)", [this](std::uint32_t param) { BeginRun(param); }, [this] { EndRun(); },
        [this](const char* sourceA, const char* targetA, const char16_t* sourceW,
               const char16_t* targetW, std::int32_t segmentId) {
            return AddSegment(sourceA, targetA, sourceW, targetW, segmentId);
        },
        [this] { return FirstResult(); }, [this] { return NextResult(); });
    Info.Param1 = 0;
    Info.Param2 = -1;
    ResultRecord.ExtraText = &ResultRecord.ExtraTextBuffer;
}

TDeclareSpeller::~TDeclareSpeller() {
    FreeProgressDialog();
    MisspelledWords.Clear();
    FalseAlarmWords.Clear();
    Segments.clear();
    Speller.reset();
}

std::uint16_t TDeclareSpeller::ModeAndOptions() const {
    return static_cast<std::uint16_t>(WorkingMode + 256 * Options);
}

TUnknownWordList& TDeclareSpeller::RememberedList() {
    return WorkingMode == FalseAlarmsMode ? FalseAlarmWords : MisspelledWords;
}

ILTSpellerRef TDeclareSpeller::CreateSpeller() {
    return std::make_shared<TSpellerSpanish>();
}

int TDeclareSpeller::Execute(std::uint16_t& modeAndOptions) {
    return ExecuteReview(modeAndOptions, Segments, MisspelledWords, FalseAlarmWords, Speller);
}

bool TDeclareSpeller::OnRunThread() const {
    return RunThread.load() == std::this_thread::get_id();
}

bool TDeclareSpeller::RunOnAnotherThread() const {
    const std::thread::id owner = RunThread.load();
    return owner != std::thread::id{} && owner != std::this_thread::get_id();
}

void TDeclareSpeller::BeginRun(std::uint32_t /*param*/) {
    std::thread::id idle{};
    // Another thread's run is active: that thread alone may go on with it.
    if (!RunThread.compare_exchange_strong(idle, std::this_thread::get_id()) && !OnRunThread())
        return;
    // The last run's speller goes now, not at its end: a process that ends after a run never
    // waits for it.
    if (Speller)
        Speller->ReleaseHelpers();
    Speller = CreateSpeller();
    if (Speller)
        Speller->Prepare(0);
    Segments.clear();
    const std::string configFile = GetConfigFileName();
    ReadSettingsFile(configFile, WorkingMode, Options);
    RunStartMode = WorkingMode;
    MisspelledWords.Clear();
    FalseAlarmWords.Clear();
    ResultSegmentIds = {};
    ResultWordStarts = {};
    WordListState = configFile.empty()
                        ? wlAbsent
                        : ReadWordListFile(configFile + WordListSuffix, RememberedList());
    RunState = rsCollecting;
    ReviewConfirmed = false;
    // A run begun without ending the last one gets a window of its own.
    FreeProgressDialog();
    new TProgressDialog();
}

std::int32_t TDeclareSpeller::AddSegment(const char* sourceA, const char* targetA,
                                         const char16_t* sourceW, const char16_t* targetW,
                                         std::int32_t segmentId) {
    if (!OnRunThread() || RunState != rsCollecting)
        return 0;
    if (ProgressDialog && ProgressDialog->Cancelled())
        return 0;
    Segments.Add(sourceA, targetA, sourceW, targetW, segmentId);
    if (Speller)
        Speller->Prepare(Segments.size());
    if (ProgressDialog)
        ProgressDialog->SegmentReceived();
    return 0;
}

TQAResultInfo* TDeclareSpeller::FirstResult() {
    if (!OnRunThread())
        return nullptr;
    if (RunState == rsReporting) {
        // Asked again: the same results from the first, without checking anything again, and
        // every text handed out so far stays where it is.
        if (!ReviewConfirmed)
            return nullptr;
        ResultWordIndex = 0;
        ResultSegmentIndex = 0;
        return NextResult();
    }
    if (RunState != rsCollecting)
        return nullptr;
    RunState = rsReporting;
    ReviewConfirmed = false;
    if (ProgressDialog && ProgressDialog->Cancelled()) {
        TellReviewResult("cancelled");
        return nullptr;
    }
    std::uint16_t modeAndOptions = ModeAndOptions();
    DialogResult = Execute(modeAndOptions);
    ReviewConfirmed = DialogResult == 1;
    TellReviewResult(ReviewConfirmed                 ? "confirmed"
                     : Speller && Speller->IsReady() ? "cancelled"
                                                     : "failed");
    TQAResultInfo* result = nullptr;
    if (DialogResult == 1) {
        WorkingMode = static_cast<std::uint8_t>(modeAndOptions & 0xFF);
        Options = static_cast<std::uint8_t>(modeAndOptions >> 8);
        ResultRecord.ExtraTextBuffer = 0;
        ResultRecord.Reserved1 = -1;
        ResultRecord.Reserved2 = -1;
        ResultRecord.ExtraText = &ResultRecord.ExtraTextBuffer;
        ResultWordIndex = 0;
        ResultSegmentIndex = 0;
        GatherResults();
        result = NextResult();
    }
    FreeProgressDialog();
    return result;
}

void TDeclareSpeller::GatherResults() {
    // Read together, the identifiers are handed over faster than from each segment in turn.
    // Without the room for them the lists stay empty and NextResult reads each segment.
    ResultSegmentIds = {};
    ResultWordStarts = {};
    try {
        std::vector<std::int32_t> ids;
        std::vector<std::size_t> starts;
        starts.reserve(static_cast<std::size_t>(MisspelledWords.Count()) + 1);
        for (int i = 0; i < MisspelledWords.Count(); ++i) {
            starts.push_back(ids.size());
            for (const TSegmentData* segment : MisspelledWords.Words(i)->Segments)
                ids.push_back(segment->SegmentId);
        }
        starts.push_back(ids.size());
        ResultSegmentIds = std::move(ids);
        ResultWordStarts = std::move(starts);
    } catch (const std::bad_alloc&) {
    }
}

TQAResultInfo* TDeclareSpeller::NextResult() {
    if (!OnRunThread() || RunState != rsReporting || !ReviewConfirmed)
        return nullptr;
    // The instances of word w are those from ResultWordStarts[w] on, up to the next word's;
    // without gathered lists, those of the word itself.
    const bool gathered = !ResultWordStarts.empty();
    const auto words = gathered ? static_cast<std::int32_t>(ResultWordStarts.size()) - 1
                                : static_cast<std::int32_t>(MisspelledWords.Count());
    auto instances = [this, gathered](std::int32_t w) {
        const auto at = static_cast<std::size_t>(w);
        return static_cast<std::int32_t>(gathered ? ResultWordStarts[at + 1] - ResultWordStarts[at]
                                                  : MisspelledWords.Words(w)->Segments.size());
    };
    if (ResultWordIndex < 0)
        return nullptr;
    // A word without instances (one only read from the word list) yields no result.
    while (ResultWordIndex < words && instances(ResultWordIndex) == 0) {
        ++ResultWordIndex;
        ResultSegmentIndex = 0;
    }
    if (ResultWordIndex >= words)
        return nullptr;
    const std::int32_t count = instances(ResultWordIndex);
    if (ResultSegmentIndex < 0 || ResultSegmentIndex >= count)
        ResultSegmentIndex = 0;
    ResultRecord.WordText = MisspelledWords.Keys(ResultWordIndex).c_str();
    const auto instance = static_cast<std::size_t>(ResultSegmentIndex);
    ResultRecord.SegmentId =
        gathered ? ResultSegmentIds[ResultWordStarts[static_cast<std::size_t>(ResultWordIndex)] +
                                    instance]
                 : MisspelledWords.Words(ResultWordIndex)->Segments[instance]->SegmentId;
    if (++ResultSegmentIndex >= count) {
        ResultSegmentIndex = 0;
        ++ResultWordIndex;
    }
    return &ResultRecord;
}

bool TDeclareSpeller::StoreSettings() {
    const std::string configFile = GetConfigFileName();
    if (WordListState == wlUnreadable) {
        // The list on disk was not read, so the run knows nothing to put in its place, and its
        // words are not saved; the record alone may change, as long as the list keeps the
        // meaning of its mode.
        if (WorkingMode == RunStartMode)
            WriteSettingsFiles(configFile, WorkingMode, Options, nullptr);
        return false;
    }
    const std::vector<std::u16string> words = WordListTexts(RememberedList());
    return WriteSettingsFiles(configFile, WorkingMode, Options, &words);
}

void TDeclareSpeller::EndRun() {
    // Only the end of an active run, on its own thread, stores anything: a second end would
    // write the lists it has just emptied.
    if (!OnRunThread() || RunState == rsIdle)
        return;
    if (Speller)
        Speller->WaitPrepared();
    if (DialogResult == 1 && !StoreSettings() && ReviewConfirmed)
        TellReviewResult("confirmed-unsaved");
    ReviewConfirmed = false;
    FreeProgressDialog();
    FalseAlarmWords.Clear();
    MisspelledWords.Clear();
    ResultSegmentIds = {};
    ResultWordStarts = {};
    Segments.clear();
    RunState = rsIdle;
    RunThread.store(std::thread::id{});
}

} // namespace Lintor
