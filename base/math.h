#pragma once
// Small value types of the engine layer and the game: points and directions on the screen and on
// the table, colours, and the 3x3 rotation used by table objects. All plain, constexpr where the
// language allows, and never allocating.

#include <cmath>

namespace base {

// A point or a direction in 2D: UI units, screen pixels or viewport fractions.
struct Vec2 {
    float x = 0, y = 0;
    friend constexpr bool operator==(Vec2, Vec2) = default;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// A point or a direction in the table's world: y is up, the table plane is x/z.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend constexpr bool operator==(Vec3, Vec3) = default;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color, Color) = default;
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Channel-wise product: tinting one colour by another.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};
constexpr Color operator*(float s, Color c) {
    return c * s;
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

inline float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline float Length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
inline float Distance(Vec2 a, Vec2 b) {
    return Length(a - b);
}
inline float Distance(Vec3 a, Vec3 b) {
    return Length(a - b);
}
constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unclamped linear interpolation: t = 0 gives a, t = 1 gives b.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr Color Lerp(Color a, Color b, float t) {
    return a + (b - a) * t;
}

inline constexpr float kPi = 3.14159265358979323846f;
constexpr float DegToRad(float deg) {
    return deg * (kPi / 180.0f);
}
constexpr float RadToDeg(float rad) {
    return rad * (180.0f / kPi);
}

// A 3x3 matrix acting on column vectors (m[row][col]). Table objects use it for their
// rotation and for rotation times scale.
struct Mat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    constexpr Vec3 operator*(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    constexpr Mat3 operator*(const Mat3& o) const {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    constexpr Mat3 Transposed() const {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        return r;
    }
    constexpr Vec3 Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
};

// Rotation of Euler angles in degrees applied in the order Z, then X, then Y (Y up), the way
// tiles on the table are turned: R = Ry * Rx * Rz.
inline Mat3 RotationZXY(Vec3 eulerDegrees) {
    const float sx = std::sin(DegToRad(eulerDegrees.x)), cx = std::cos(DegToRad(eulerDegrees.x));
    const float sy = std::sin(DegToRad(eulerDegrees.y)), cy = std::cos(DegToRad(eulerDegrees.y));
    const float sz = std::sin(DegToRad(eulerDegrees.z)), cz = std::cos(DegToRad(eulerDegrees.z));
    Mat3 r;
    r.m[0][0] = cy * cz + sy * sx * sz;
    r.m[0][1] = -cy * sz + sy * sx * cz;
    r.m[0][2] = sy * cx;
    r.m[1][0] = cx * sz;
    r.m[1][1] = cx * cz;
    r.m[1][2] = -sx;
    r.m[2][0] = -sy * cz + cy * sx * sz;
    r.m[2][1] = sy * sz + cy * sx * cz;
    r.m[2][2] = cy * cx;
    return r;
}

// The angles (degrees) of a pure rotation in the same convention: x in [-90, 90], y and z in
// (-180, 180]. When x is +-90 the turn about z is folded into y (z = 0).
inline Vec3 EulerZXY(const Mat3& r) {
    float s = -r.m[1][2];
    s = s > 1 ? 1 : (s < -1 ? -1 : s);
    const float x = std::asin(s);
    if (std::fabs(s) < 0.99999f) {
        return {RadToDeg(x), RadToDeg(std::atan2(r.m[0][2], r.m[2][2])),
                RadToDeg(std::atan2(r.m[1][0], r.m[1][1]))};
    }
    return {RadToDeg(x), RadToDeg(std::atan2(-r.m[2][0], r.m[0][0])), 0};
}

// The general inverse; a singular matrix (a zero scale) gives the zero matrix.
inline Mat3 Inverse(const Mat3& a) {
    const auto& m = a.m;
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    Mat3 r;
    if (det == 0) {
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 0;
        return r;
    }
    const float inv = 1 / det;
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return r;
}

}  // namespace base
