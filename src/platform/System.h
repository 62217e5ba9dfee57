#pragma once

#include <cstdint>
#include <string>

// Small system services: the user name, the millisecond clock and the calendar year.
namespace Lintor::Platform {

// The process's user name (the password database, else $USER), empty when unknown.
std::u16string UserName();

// A monotonic millisecond tick, truncated to 32 bits: it wraps like the Windows tick count.
std::uint32_t TickCount();
void SleepMilliseconds(unsigned milliseconds);

// The year of the local calendar today.
int CurrentYear();

} // namespace Lintor::Platform
