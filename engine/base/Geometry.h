/*
 * Value types for 2-D points, sizes, rectangles and affine transforms, in floats with y growing
 * upwards. Rectangles store an origin and a size and derive their edges from these on demand.
 * Transforms are composed with concat, applied to points or rectangles, and inverted to map a
 * point back.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no check for zero: dividing by 0 gives infinities or NaN.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact float comparison, with no tolerance; a vector holding NaN is not even equal to itself.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

// The size is not normalised. With a negative width getMaxX() lies below getMinX(), and
// containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    // Half-open on the max edges.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x < getMaxX() && p.y >= getMinY() && p.y < getMaxY();
    }
    // Unlike containsPoint, this counts touching edges: spans 0 to 10 and 10 to 20 intersect,
    // though x = 10 lies only in the second.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

// 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    // The defaults form the identity. The order of the fields matters, because the factories and
    // the .cpp file fill them by position: (a, b) is the image of the x axis, (c, d) that of the y
    // axis, and (tx, ty) that of the origin.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The translation is always added, so this suits positions. A direction or distance must be
    // transformed without tx and ty.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned bounding box of the transformed rectangle.
    Rect applyRect(const Rect& r) const;
    // this applied after `other`: (this · other)(p) = this(other(p)).
    AffineTransform concat(const AffineTransform& other) const;
    // A singular transform gives NaN everywhere.
    AffineTransform inverse() const;

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Scales about the origin. To scale about another point, combine it with translations there
    // and back. A zero factor makes the transform singular, so inverse() then yields NaN.
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in degrees (y grows upwards).
    static AffineTransform rotation(float degrees);

    static const AffineTransform IDENTITY;
};

}  // namespace engine
