#pragma once

#include <cstdint>

// The working mode: what the right-hand list of the review holds, and so which words a run
// reports and which list is remembered for the next run. One definition for the check run,
// the review, the settings record and the host's settings command.
namespace Lintor {

// The right-hand list holds false alarms; the words left on the left are reported. The
// remembered list is FalseAlarmWords.
inline constexpr std::uint8_t FalseAlarmsMode = 0;
// The right-hand list holds confirmed misspellings; only they are reported. The remembered
// list is MisspelledWords.
inline constexpr std::uint8_t MisspellingsMode = 1;
// Before any settings file exists.
inline constexpr std::uint8_t DefaultWorkingMode = MisspellingsMode;

} // namespace Lintor
