#pragma once

// Gives the memory of large buffers back to the system once they are freed. A capture passes many
// 4K images through the GUI thread and the frame store's workers; left to its defaults the C library
// keeps their freed heap in one arena per worker thread, and a program that has confirmed a few
// captures stays hundreds of MB larger.
namespace MemoryRelease {

// First thing in main, before any thread has allocated (the C library fixes its arena limit then):
// at most eight heap arenas (fewer make the pool's threads wait on each other's heap locks), and
// buffers of 1 MiB or more mapped on their own and unmapped when freed, whatever the adaptive
// threshold has learnt.
void configureAllocator();
// Returns the free memory of every heap to the system; for after a burst of work.
void trimFreedMemory();

}
