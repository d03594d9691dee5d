#pragma once

// Lets the heap grow in transparent huge pages. A catalog or a result of many small objects touches
// thousands of fresh 4 KiB pages; on a virtual machine each first touch is a costly trip into the
// kernel, often dearer than the work itself. Call once at the start of a program, before threads.
// Does nothing under the address sanitizer (it brings its own allocator) or where the system has
// no huge pages.
void ZUseLargeHeapPages();
