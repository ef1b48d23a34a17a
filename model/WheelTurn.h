#pragma once

#include <cstdint>

// A wheel turned without a pause goes faster the longer it turns: the steps
// of a short turn are what the desktop's setting makes of the notches, so
// reading stays fine-grained, while a wheel kept turning crosses a list of
// tens of thousands of items in a couple of seconds.
class TWheelTurn {
public:
    // A pause this long, or a turn the other way, starts a new turn.
    static constexpr std::int64_t PauseMs = 250;
    // The turn keeps the setting's step this long...
    static constexpr std::int64_t SteadyMs = 300;
    // ...then its steps double this often, up to MaxFactor times the step.
    static constexpr std::int64_t DoublingMs = 100;
    static constexpr std::int64_t MaxFactor = 16384;

    // The pixels to move for a wheel event of `pixels` (signed, as the
    // setting makes them) that came at `ms`, a clock in milliseconds.
    std::int64_t Step(std::int64_t pixels, std::int64_t ms);
    // How many times the setting's step a turn goes `elapsedMs` after it began.
    static std::int64_t Factor(std::int64_t elapsedMs);

private:
    std::int64_t FStart = 0;
    std::int64_t FLast = 0;
    int FDirection = 0; // 0: no turn yet
};
