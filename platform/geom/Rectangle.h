#pragma once
// An axis-aligned rectangle of doubles: top-left (x, y) and size. Rectangles
// that only share an edge do not intersect.
#include "platform/geom/Point.h"

namespace platform {

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x, double y, double w, double h) : x(x), y(y), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {x + width, y + height}; }
    Point size() const { return {width, height}; }

    void setTo(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    void copyFrom(const Rectangle& o) { *this = o; }
    Rectangle clone() const { return *this; }
    void setEmpty() { x = y = width = height = 0; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool containsRect(const Rectangle& r) const;
    bool intersects(const Rectangle& r) const;
    // The overlapping area, empty (all zero) when there is none.
    Rectangle intersection(const Rectangle& r) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    Rectangle unite(const Rectangle& r) const;
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    void offsetPoint(const Point& p) { offset(p.x, p.y); }
    void inflate(double dx, double dy) {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }
    bool equals(const Rectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator==(const Rectangle& r) const { return equals(r); }
};

} // namespace platform
