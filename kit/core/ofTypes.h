// Small value types: ofVec3f (ofPoint), ofRectangle, ofRange_, ofColor.
#pragma once

#include <algorithm>

// Plain value types for geometry, ranges and colours, copied freely and compared field by field
// with exact equality. Rectangles take and return points for their corners. ofRange_ orders its
// ends and ofColor limits its channels on construction, but the fields are public and later writes
// are not checked.
class ofVec3f {
public:
    float x = 0, y = 0, z = 0;
    ofVec3f() = default;
    ofVec3f(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    ofVec3f operator+(const ofVec3f& o) const { return {x + o.x, y + o.y, z + o.z}; }
    ofVec3f operator-(const ofVec3f& o) const { return {x - o.x, y - o.y, z - o.z}; }
    bool operator==(const ofVec3f& o) const { return x == o.x && y == o.y && z == o.z; }
};
using ofPoint = ofVec3f;

class ofRectangle {
public:
    float x = 0, y = 0, width = 0, height = 0;
    ofRectangle() = default;
    ofRectangle(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    ofRectangle(const ofPoint& p, float w, float h) : x(p.x), y(p.y), width(w), height(h) {}

    void set(float x_, float y_, float w, float h) { x = x_; y = y_; width = w; height = h; }
    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    // A negative width is allowed and extends to the left: x = 10 with width = -4 gives a minimum
    // of 6 and a maximum of 10.
    float getMinX() const { return std::min(x, x + width); }
    float getMaxX() const { return std::max(x, x + width); }
    float getMinY() const { return std::min(y, y + height); }
    float getMaxY() const { return std::max(y, y + height); }
    ofPoint getTopLeft() const { return {getMinX(), getMinY()}; }
    ofPoint getBottomLeft() const { return {getMinX(), getMaxY()}; }
    // Strictly inside: a point on an edge is outside.
    bool inside(float px, float py) const {
        // With strict comparisons a rectangle of zero width or height contains no point.
        return px > getMinX() && py > getMinY() && px < getMaxX() && py < getMaxY();
    }
    bool inside(const ofPoint& p) const { return inside(p.x, p.y); }
    bool operator==(const ofRectangle& o) const {
        // Compares the stored fields, not the area covered: x = 10, width = -4 differs from x = 6,
        // width = 4.
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

template <typename T>
class ofRange_ {
public:
    T min{}, max{};
    ofRange_() = default;
    ofRange_(T a, T b) : min(std::min(a, b)), max(std::max(a, b)) {}
    T span() const { return max - min; }
    // For an integer T the division truncates: 2 and 5 give 3.
    T center() const { return (min + max) / 2; }
    // Both ends belong to the range, unlike the edges in ofRectangle::inside.
    bool contains(T v) const { return v >= min && v <= max; }
    bool operator==(const ofRange_& o) const { return min == o.min && max == o.max; }
};
using ofRange = ofRange_<float>;

class ofColor {
public:
    unsigned char r = 255, g = 255, b = 255, a = 255;
    ofColor() = default;
    ofColor(int gray, int alpha = 255) : ofColor(gray, gray, gray, alpha) {}
    ofColor(int r_, int g_, int b_, int a_ = 255)
        : r(clamp(r_)), g(clamp(g_)), b(clamp(b_)), a(clamp(a_)) {}
    bool operator==(const ofColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

private:
    // Limits before narrowing: 300 becomes 255, where the cast alone would wrap it to 44.
    static unsigned char clamp(int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); }
};
