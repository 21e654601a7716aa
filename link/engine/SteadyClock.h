#pragma once
// Milliseconds of the steady clock: the one clock the exchange's threads share to tell how
// long a controller took to answer.

#include <QtGlobal>

#include <chrono>

namespace zuk {

inline qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace zuk
