#include "model/WheelTurn.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(WheelTurn, AShortTurnKeepsTheStepAndALongOneDoublesItUpToTheCap) {
    const std::int64_t cases[][2] = {
        // ms since the turn began, factor
        {0, 1},   {300, 1},    {350, 1},      {400, 2},
        {500, 4}, {1000, 128}, {1700, 16384}, {60000, TWheelTurn::MaxFactor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWheelTurn::Factor(c[0]), c[1]) << c[0];
}

TEST(WheelTurn, APauseOrAnotherDirectionStartsANewTurn) {
    TWheelTurn turn;
    struct TEvent {
        std::int64_t Pixels, Ms, Step;
    };
    const TEvent events[] = {
        {45, 1000, 45},                    // the first notch: the setting's step
        {45, 1200, 45},                    // notches under 250 ms apart: one turn
        {45, 1300, 45},                    // 300 ms into it
        {45, 1400, 90},                    // 400 ms: twice the step
        {45, 1500, 180},                   // 500 ms: four times
        {45, 1700, 720},                   // 700 ms: sixteen times
        {-45, 1750, -45},                  // back the other way: a new turn
        {-45, 2000, -45},                  // 250 ms later: still the same turn
        {-45, 2150, -90},                  // its 400 ms
        {-45, 2401, -45},                  // after a pause of 251 ms: a new turn
        {0, 2450, 0},                      // nothing to move
        {-45, 2300, -45},                  // a clock that went back: a new turn
        {-3, 2500, -3},                    // a fine wheel's small steps...
        {-3, 2650, -3},   {-3, 2800, -12}, // ...speed up the same way
    };
    for (const TEvent& e : events)
        EXPECT_EQ(turn.Step(e.Pixels, e.Ms), e.Step) << e.Ms;
}
