/*
 * Finds the known name nearest to a mistyped word: closestName measures each candidate with
 * editDistance and keeps the best one within a limit that grows with the lengths.
 */
#include "cli/command_suggestion.h"

#include <algorithm>

int editDistance(std::string_view a, std::string_view b) {
    // Optimal string alignment: Levenshtein with adjacent swaps, three rows kept.
    std::vector<int> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = static_cast<int>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // Rotates the rows: the finished one becomes previous and the oldest is overwritten next.
        // The result is therefore read from previous, even when a is empty and the loop never
        // runs.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::string closestName(std::string_view word, const std::vector<std::string>& names) {
    std::string best;
    int bestDistance = 0;
    for (const std::string& name : names) {
        const int distance = editDistance(word, name);
        // For exprot and export, 6 / 3 allows 2 edits and the swap costs 1. On a tie the earlier
        // name stays.
        const int allowed =
            std::max<int>(1, static_cast<int>(std::max(word.size(), name.size())) / 3);
        if (distance <= allowed && (best.empty() || distance < bestDistance)) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}
