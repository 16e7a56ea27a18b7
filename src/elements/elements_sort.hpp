#pragma once
// Sorting the elements file by asteroid number, which the lookup by number needs.
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace zelmar::elements {

// The diminishing-gap exchange sort of the elements file: keys ascending, index entries moved
// with their keys, equal keys never exchanged.
void exchange_sort(std::vector<long long>& keys, std::vector<long>& index);

// Rewrites asteroid.dat in ascending order of asteroid number. The sorted copy is written
// beside the file and read back whole before it takes the file's place, so a failure at any
// step leaves the file as it was (and says so on the screen).
// Another program that holds the elements' lock is named first, and the user waits for it or
// gives up (then nothing is sorted).
void sort_elements_file(platform::Platform& p);

// Removes the sorted copy asteroid.srt that a sort killed part way left beside the elements,
// unless a sort of another program may be writing it (it holds the elements' lock). Quietly
// keeps it when it cannot be removed (a tree the user may only read).
void remove_stale_sorted_copy(platform::Files& files);

}  // namespace zelmar::elements
