/*
 * Implements the rectangle and transform arithmetic that is more than a one-line formula.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <limits>

namespace engine {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};

Rect Rect::unionWithRect(const Rect& r) const {
    // An empty rectangle still counts as a point: a union with Rect::ZERO stretches the result to
    // the origin.
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect AffineTransform::applyRect(const Rect& r) const {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Order matters: translation(10, 0).concat(scale(2, 2)) takes (3, 0) to (16, 0), while the
    // reverse order gives (26, 0).
    return {a * o.a + c * o.b,          b * o.a + d * o.b,          a * o.c + c * o.d,
            b * o.c + d * o.d,          a * o.tx + c * o.ty + tx,   b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0) {
        // A node scaled to nothing has no inside: every point maps to NaN, which no rectangle holds.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    float inv = 1.0f / det;
    // The last two terms undo the translation in the inverted axes. Scale 2 with tx 10 gives scale
    // 0.5 with tx -5, so 16 returns to 3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

AffineTransform AffineTransform::rotation(float degrees) {
    // Clockwise on screen with y up is a negative mathematical angle.
    float rad = -degrees * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // For 90 degrees sn is -1, so (1, 0) goes to about (0, -1), which is clockwise.
    return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace engine
