#pragma once

#include <array>

// A rotation (unit quaternion, scalar first) followed by a translation, in double precision.
struct RigidTransform
{
    std::array<double, 4> rotation{1, 0, 0, 0};
    std::array<double, 3> translation{0, 0, 0};

    // this * other: other's space into this one's parent space.
    RigidTransform operator*(const RigidTransform& other) const;
    RigidTransform inverted() const;
    std::array<double, 3> map(const std::array<double, 3>& point) const;
    std::array<double, 3> rotate(const std::array<double, 3>& vector) const;
    // Row-major 4 x 4 matrix entries.
    std::array<double, 16> matrix() const;
};
