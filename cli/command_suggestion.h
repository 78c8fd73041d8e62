#pragma once

#include <string>
#include <string_view>
#include <vector>

// The name of `names` closest to `word` in edits (insertions, deletions, substitutions and
// swaps of neighbours), for "did you mean": empty when none is within a third of the longer
// one's length (at least one edit), so that a word unlike any command gets no guess.
std::string closestName(std::string_view word, const std::vector<std::string>& names);

// Edits between two words, as above.
int editDistance(std::string_view a, std::string_view b);
