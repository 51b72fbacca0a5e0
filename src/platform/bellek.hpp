#pragma once

#include <cstddef>

// Large blocks of memory (megabytes) for buffers that are filled once and then read: taken from
// the system directly rather than from the heap, and given back whole when freed.
//
// Windows: VirtualAlloc, committed at once; pages are made on first touch.
// Linux stand-in: an anonymous mapping aligned to 2 MiB and marked for transparent huge pages
// (madvise), so that filling it takes one page fault per 2 MiB rather than one per 4 KiB page.
// Where the system has no huge pages to give, ordinary pages are used and nothing else changes.
namespace velto::platform {

// A block of at least `boy` bytes, zero-filled, aligned to at least 4 KiB; null when the system
// has no memory for it. `boy` 0 is taken as 1.
void* buyuk_bellek_ayir(std::size_t boy);

// Gives back a block of buyuk_bellek_ayir; `boy` is the size it was asked for.
void buyuk_bellek_birak(void* blok, std::size_t boy) noexcept;

}  // namespace velto::platform
