#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Small system services: the user name, the millisecond clock, the calendar year, memory
// pages and the heap's free memory.
namespace Lintor::Platform {

// The process's user name (the password database, else $USER), empty when unknown.
std::u16string UserName();

// A monotonic millisecond tick, truncated to 32 bits: it wraps like the Windows tick count.
std::uint32_t TickCount();
void SleepMilliseconds(unsigned milliseconds);

// The year of the local calendar today.
int CurrentYear();

// Memory in whole pages straight from the system, beside the heap: it goes back to the system
// the moment it is freed, whatever the heap would keep. Zero-filled; a page takes memory only
// once written. Throws std::bad_alloc when there is none.
void* AllocatePages(std::size_t bytes);
void FreePages(void* pages, std::size_t bytes) noexcept;

// Gives the memory the heap holds free back to the system, where the heap keeps it otherwise:
// what other threads freed stays resident in their own arenas. Nothing where the heap returns
// it by itself.
void ReleaseFreedMemory() noexcept;

} // namespace Lintor::Platform
