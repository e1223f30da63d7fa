#pragma once

// How the process's allocator treats large blocks.
namespace LargeBlocks {

// Large blocks are mapped on their own and given back to the system when freed. A copied
// text of megabytes passes through several threads; glibc would otherwise raise its mapping
// threshold after the first such block and keep the later ones in each thread's arena.
// Called once, first thing in main.
void giveBackWhenFreed();

// Gives the free memory of every arena back to the system, for a thread that has just freed
// the many small blocks of a large piece of work. Takes a few milliseconds.
void giveBackFreed();

} // namespace LargeBlocks
