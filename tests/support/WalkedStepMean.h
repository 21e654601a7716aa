#pragma once
// The rate formula's walk over a history's values, the reference that the kept and batched
// forms of the weighted step mean must give bit for bit.

#include "components/display/data/GraphNoValue.h"

namespace testsupport {

// prev = value 0; each later value that and whose predecessor are not "no value" adds its
// change with weight 1, 2, 3, ... in that order. `at(k)` gives value k of `count`.
template <typename At> double WalkedStepMean(int count, At at)
{
    if (count == 0)
        return 0.0;
    double prev = at(0);
    double weight = 1.0, sum = 0.0, weights = 0.0;
    for (int k = 1; k < count; ++k) {
        const double f = at(k);
        if (f != display::kGraphNoValue && prev != display::kGraphNoValue) {
            sum += (f - prev) * weight;
            weights += weight;
            weight += 1.0;
        }
        prev = f;
    }
    return weights != 0.0 ? sum / weights : 0.0;
}

} // namespace testsupport
