// Rounding and comparison helpers of the dealing engine.
#pragma once

#include <algorithm>
#include <cmath>

namespace Tamveld {

// Rounds to n decimals, halves away from zero.
inline double roundToDecimals(double value, int n)
{
    const double scale = std::pow(10.0, n);
    const double half = 0.5 / scale;
    const double shifted = (value >= 0 ? value + half : value - half) * scale;
    return std::trunc(shifted) / scale;
}

// True when a equals b or they differ by at most tolerance times the larger magnitude.
inline bool approxEqual(double a, double b, double tolerance)
{
    return a == b || tolerance * std::max(std::fabs(a), std::fabs(b)) >= std::fabs(a - b);
}

constexpr double DoubleEpsilon = 2.220446049250313e-16;

} // namespace Tamveld
