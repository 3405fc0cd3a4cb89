// The screen savers' pointer rule: the first position only says where the
// pointer is, and a jitter does not end the saver.
#include "shared/saver_pointer.h"

#include <gtest/gtest.h>

TEST(SaverPointer, OnlyAMovePastFourPixelsFromTheFirstPositionCounts)
{
    struct Case {
        double x;
        double y;
        bool moved;
    };
    const Case cases[] = {
        {500, 300, false},    // the first report: where it is
        {504, 296, false},    // four pixels either way: a jitter
        {501.5, 303, false},  // back and forth within them
        {505, 300, true},     // five to the right
        {500, 295, true},     // five up
        {400, 300, true},     // far
        {500, 300, false},    // back where it was first
    };
    platform::SaverPointer pointer;
    for (const Case& c : cases) {
        EXPECT_EQ(pointer.MovedTo(c.x, c.y), c.moved) << c.x << ", " << c.y;
    }
}

// Positions count from the surface that the pointer is over: one entered
// (the saver's surface made anew on another monitor, another monitor's
// cover) starts again from where the pointer entered it.
TEST(SaverPointer, AnEnteredSurfaceCountsFromWhereThePointerEnteredIt)
{
    platform::SaverPointer pointer;
    EXPECT_FALSE(pointer.MovedTo(500, 300));
    pointer.EnteredAt(20, 700);
    EXPECT_FALSE(pointer.MovedTo(22, 697)) << "a jitter where it entered";
    EXPECT_TRUE(pointer.MovedTo(30, 700));

    platform::SaverPointer entered;
    entered.EnteredAt(20, 700);
    EXPECT_FALSE(entered.MovedTo(20, 700)) << "the motion that tells of the same place";
    EXPECT_TRUE(entered.MovedTo(20, 690));
}
