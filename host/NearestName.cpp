/*
 * Scores known names against a mistyped word by edit distance and turns the winner into the tail
 * of an error message. A name must pass two limits, one absolute and one relative to the word's
 * length.
 */
#include "NearestName.h"

#include <algorithm>

namespace Lintor::Host {

namespace {

// Optimal string alignment distance: swapped neighbours, the commonest slip, count as one edit.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

std::string NearestName(std::string_view word, const std::vector<std::string>& names) {
    // A long argument is no misspelt name; and the table stays small.
    if (word.empty() || word.size() > 64) {
        return {};
    }
    std::string best;
    // One more than the largest distance accepted. As the comparison is strict, the first of
    // several equally near names wins.
    std::size_t bestDistance = 3;
    // Leading dashes do not count as length; a word of dashes alone gives 0.
    std::size_t bare = word.size() - std::min(word.find_first_not_of('-'), word.size());
    for (const auto& name : names) {
        std::size_t distance = EditDistance(word, name);
        // "--hlep" has a bare length of 4, so one swap passes (3 <= 4) but two edits (6) do not.
        if (distance < bestDistance && distance * 3 <= std::max<std::size_t>(bare, 3)) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& names) {
    std::string name = NearestName(word, names);
    return name.empty() ? std::string() : "; did you mean \"" + name + "\"?";
}

} // namespace Lintor::Host
