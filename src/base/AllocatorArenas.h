#pragma once

namespace kiv {

// Caps the C library's allocator at two arenas: the main thread's and one that
// every other thread shares. Uncapped, each thread that allocates gets an arena
// of its own (up to eight per processor), and the streaming threads of each
// playback leave freed pages kept in theirs, which the trim after a playback
// does not all give back (bench/README.md, bench-memory). The threads that
// allocate here are few and allocate little, so sharing an arena costs them
// nothing measurable. Call it first in main: the C library fixes the limit
// when the first thread makes an arena, and ignores it from then on.
void LimitAllocatorArenas();

} // namespace kiv
