/*
 * Supplies the coordinate pair that Rectangle and Matrix pass around, with add and subtract
 * returning new points and setTo, copyFrom and offset changing the point in place. Equality is
 * exact, without a tolerance.
 */
#pragma once
// A 2D point or vector of doubles (y points down the screen).
#include <cmath>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    // Not explicit, so braced returns such as the one in add build a Point through it.
    Point(double x, double y) : x(x), y(y) {}

    void setTo(double nx, double ny) {
        x = nx;
        y = ny;
    }
    void copyFrom(const Point& o) { *this = o; }
    Point clone() const { return *this; }
    double length() const { return std::sqrt(x * x + y * y); }
    Point add(const Point& o) const { return {x + o.x, y + o.y}; }
    Point subtract(const Point& o) const { return {x - o.x, y - o.y}; }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    static double distance(const Point& a, const Point& b) { return a.subtract(b).length(); }
    bool operator==(const Point& o) const { return equals(o); }
};

} // namespace platform
