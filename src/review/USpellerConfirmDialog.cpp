#include "review/USpellerConfirmDialog.h"

namespace Lintor {

int TSpellerConfirmDialog::Execute(std::uint16_t& /*modeAndOptions*/, TSegmentList& /*segments*/,
                                   TUnknownWordList& /*misspelledWords*/,
                                   TUnknownWordList& /*falseAlarmWords*/,
                                   ILTSpellerRef /*speller*/) {
    return 2;
}

} // namespace Lintor
