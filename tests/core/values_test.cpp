/*
 * Checks small value helpers against fixed results: the rectangle's hit test, number formatting,
 * range ordering and the resolving of data paths.
 */
#include <gtest/gtest.h>

#include "ofTypes.h"
#include "ofUtils.h"

TEST(Values, RectangleInsideIsStrict) {
    ofRectangle r(211, 615.5625f, 271, 152.4375f);
    // The rectangle spans x from 211 to 482 (211 + 271) and y from 615.5625 to 768 (615.5625 +
    // 152.4375), so the cases on those four numbers lie exactly on an edge and count as outside.
    struct Case { float x, y; bool inside; } cases[] = {
        {300, 700, true},      {211, 700, false},  {482, 700, false},   {300, 615.5625f, false},
        {300, 768, false},     {211.01f, 615.6f, true}, {481.99f, 767.99f, true}, {100, 700, false},
    };
    for (auto& c : cases) EXPECT_EQ(r.inside(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Values, ToStringWritesPlainDecimal) {
    EXPECT_EQ(ofToString(0), "0");
    EXPECT_EQ(ofToString(-12), "-12");
    EXPECT_EQ(ofToString(123456), "123456");
    EXPECT_EQ(ofToString(0.5f), "0.5");
    EXPECT_EQ(ofToString(29.969664f), "29.9697");
    EXPECT_EQ(ofToString(1.5, 2), "1.50");
}

TEST(Values, RangeKeepsMinFirst) {
    ofRange r(0.75f, 0.25f);
    EXPECT_EQ(r.min, 0.25f);
    EXPECT_EQ(r.max, 0.75f);
}

TEST(Values, DataPathIsBesideTheExecutableUnlessAbsolute) {
    EXPECT_EQ(ofToDataPath("/abs/x.xml"), "/abs/x.xml");
    EXPECT_EQ(ofToDataPath("GUI/defaultColors.xml"), ofGetExecutableDir() + "data/GUI/defaultColors.xml");
}
