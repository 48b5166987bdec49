#pragma once
// Where the system offers huge pages (2 MiB) on request, the program's heap asks for
// them: the first write to each 4 KiB page of fresh memory costs the system a page
// fault, on a virtual machine some ten microseconds, and a window's controls, widgets
// and smaller pictures take thousands of pages at start-up.

namespace kernel {

// Once, early (before the window system starts): the heap reserves room ahead of its
// end and that room is asked for in huge pages. Blocks of any size are taken from the
// room while it holds them (a window's backing store is reused from the heap after the
// window goes); only when the heap must grow are blocks of a megabyte and more mapped
// apart. True when the heap is placed (now or before); false where the system refuses
// or the heap is not the C library's (sanitized builds).
bool PlaceHeapOnHugePages();

// After a burst of passing blocks (a window's pages built): the free pages of the
// heap's end, written once and resident since, go back to the system, and the room
// ahead of the end is placed again as above. Nothing where the heap is a sanitizer's.
void ReturnFreeHeapPages();

// False in builds whose heap is a sanitizer's.
bool HeapIsTheCLibrarys();

}  // namespace kernel
