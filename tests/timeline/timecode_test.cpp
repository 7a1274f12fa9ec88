/*
 * Checks how a frame number and a rate become an hours, minutes, seconds and milliseconds text,
 * and which rates are accepted.
 */
#include <gtest/gtest.h>

#include "ofxTimecode.h"

// Worked example: 45 frames at 30 per second are 1500 ms, so 00:00:01:500. The largest frame,
// 3000000 at 30, is 100000 seconds, or 27:46:40, but its product with 1000 is 3000000000, above
// the signed 32-bit limit.
TEST(Timecode, FrameTextsAtTheirRates) {
    struct Case {
        int frame;
        float fps;
        const char* delimiter;
        const char* text;
    } cases[] = {
        {45, 30, ":", "00:00:01:500"},
        {2, 30, ":", "00:00:00:066"},         // 66.67 ms, truncated
        {90000, 25, ":", "01:00:00:000"},
        {0, 30, ":", "00:00:00:000"},
        {45, 30, ".", "00:00:01.500"},        // the delimiter only stands before the milliseconds
        {899, 29.969664f, ":", "00:00:29:997"},
        {2700000, 25, ":", "30:00:00:000"},   // hours are not wrapped at 24
        {3000000, 30, ":", "27:46:40:000"},   // frame x 1000 beyond 32 bits
    };
    for (const Case& c : cases) {
        ofxTimecode tc;
        tc.setFPS(c.fps);
        EXPECT_EQ(tc.timecodeForFrame(c.frame, c.delimiter), c.text) << c.frame << " at " << c.fps;
    }
}

TEST(Timecode, RateIsThirtyUntilSetAndIgnoresNonPositiveRates) {
    ofxTimecode tc;
    EXPECT_EQ(tc.timecodeForFrame(45, ":"), "00:00:01:500");
    tc.setFPS(25);
    tc.setFPS(0);
    tc.setFPS(-5);
    EXPECT_EQ(tc.getFPS(), 25.0f);
}
