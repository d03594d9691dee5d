#pragma once

// Lets the heap of a program grow in transparent huge pages. A catalog or a result of many small
// objects touches thousands of fresh 4 KiB pages; on a virtual machine each first touch is a costly
// trip into the kernel, often dearer than the work itself. The price is resident memory: the heap
// grows by a 64 MB reserve at once and keeps what is freed (figures in bench/RESULTS.md).
//
// Only a program's main calls it, first thing, before threads; the libraries never do. The
// environment variable VTL_NO_HEAP_TUNING (any value but "0") switches it off. Does nothing under
// the address sanitizer (it brings its own allocator) or where the system has no huge pages.
// True when the heap was tuned.
bool TuneProgramHeap();
