/*
 * Scales each wheel event's pixels by how long the turn has lasted: Step tracks the turn's start,
 * last event and direction, and Factor turns the elapsed time into a multiplier.
 */
#include "model/WheelTurn.h"

#include <algorithm>
#include <cmath>

std::int64_t TWheelTurn::Factor(std::int64_t elapsedMs) {
    if (elapsedMs <= SteadyMs)
        return 1;
    const double doublings = static_cast<double>(elapsedMs - SteadyMs) / DoublingMs;
    // At 550 ms this is 2 to the power 2.5, cut to 5 below; the cap of 30 keeps the cast in range.
    const double factor = std::pow(2.0, std::min(doublings, 30.0));
    return std::min(MaxFactor, static_cast<std::int64_t>(factor));
}

std::int64_t TWheelTurn::Step(std::int64_t pixels, std::int64_t ms) {
    if (pixels == 0)
        return 0;
    const int direction = pixels > 0 ? 1 : -1;
    // A clock that went back (another source of time stamps) counts as a pause.
    if (direction != FDirection || ms < FLast || ms - FLast > PauseMs)
        FStart = ms;
    FDirection = direction;
    FLast = ms;
    return pixels * Factor(ms - FStart);
}
