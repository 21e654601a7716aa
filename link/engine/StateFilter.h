#pragma once
// The state filter: a zero state is published at once; a non-zero one only once it has
// persisted FilterCount readings (on the FilterCount + 1-th consecutive non-zero one).

#include <cstdint>

namespace zuk {

// Returns whether state s is published now; counter is the channel's or sensor's own.
inline bool FilterPasses(int s, uint8_t& counter, int filterCount)
{
    if (s == 0) {
        counter = 0;
        return true;
    }
    if (counter < filterCount) {
        ++counter;
        return false;
    }
    return true;
}

} // namespace zuk
