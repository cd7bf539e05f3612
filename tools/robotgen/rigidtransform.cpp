/*
 * Rotates, moves, chains and inverts rigid placements with quaternion arithmetic. Points and
 * directions both pass through the rotation, and points then get the translation added. Chaining,
 * inverting and the matrix form are built on these same two steps, so they share one convention.
 */
#include "rigidtransform.h"

namespace {

using Quaternion = std::array<double, 4>;

// The order matters: the product rotates by b first and then by a.
Quaternion multiply(const Quaternion& a, const Quaternion& b)
{
    return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
            a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}

} // namespace

std::array<double, 3> RigidTransform::rotate(const std::array<double, 3>& v) const
{
    const Quaternion& q = rotation;
    const Quaternion conjugate{q[0], -q[1], -q[2], -q[3]};
    // Sandwiching the vector between q and its conjugate keeps its length only while q has unit
    // length. A quarter turn about z, (0.7071, 0, 0, 0.7071), takes (1, 0, 0) to (0, 1, 0).
    const Quaternion r = multiply(multiply(q, {0, v[0], v[1], v[2]}), conjugate);
    return {r[1], r[2], r[3]};
}

std::array<double, 3> RigidTransform::map(const std::array<double, 3>& point) const
{
    const auto r = rotate(point);
    return {r[0] + translation[0], r[1] + translation[1], r[2] + translation[2]};
}

RigidTransform RigidTransform::operator*(const RigidTransform& other) const
{
    RigidTransform result;
    result.rotation = multiply(rotation, other.rotation);
    // The other's origin is a point in this space, so it is rotated as well as moved.
    result.translation = map(other.translation);
    return result;
}

RigidTransform RigidTransform::inverted() const
{
    RigidTransform result;
    result.rotation = {rotation[0], -rotation[1], -rotation[2], -rotation[3]};
    // Undoing p' = R p + t gives p = R⁻¹ p' - R⁻¹ t, so the translation must go through the
    // already inverted rotation.
    const auto t = result.rotate(translation);
    result.translation = {-t[0], -t[1], -t[2]};
    return result;
}

std::array<double, 16> RigidTransform::matrix() const
{
    std::array<double, 16> m{};
    for (int column = 0; column < 3; ++column) {
        std::array<double, 3> axis{0, 0, 0};
        axis[column] = 1;
        // The image of each unit axis is one column of the rotation part.
        const auto r = rotate(axis);
        for (int row = 0; row < 3; ++row)
            m[row * 4 + column] = r[row];
    }
    for (int row = 0; row < 3; ++row)
        m[row * 4 + 3] = translation[row];
    m[15] = 1;
    return m;
}
