// The attribute-combination experiment: the learning run over every combination of a given
// number of attributes, as a file "cv.cmb" asks. Nothing calls it.
#pragma once

namespace lum {

constexpr const char* kCombinationFile = "cv.cmb";

// Reads the combination size k, a resume flag and two numbers it does not use; with the flag
// (and k above 0) the rest of that line is skipped and k attribute numbers (from 1, rising)
// name the combination to go on from. For each combination of k attributes, in lexicographic
// order, prints "\nActive atts: " and each active attribute's number, and runs learnrun on
// the concept list (within a run, as the run loop calls it). Does nothing when the file is
// absent; a file that cannot be read or holds no such numbers ends the program as bad input.
void learncombinations(const char* path = kCombinationFile);

}  // namespace lum
