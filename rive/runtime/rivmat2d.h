#pragma once

#include <QPointF>
#include <QTransform>

namespace riv {

// A 2D affine transform: x' = xx·x + yx·y + tx, y' = xy·x + yy·y + ty. Rotations are in radians; with y pointing
// down a positive angle turns clockwise on screen.
class Mat2D
{
public:
    constexpr Mat2D() = default;
    constexpr Mat2D(float xx, float xy, float yx, float yy, float tx, float ty)
        : m_xx(xx), m_xy(xy), m_yx(yx), m_yy(yy), m_tx(tx), m_ty(ty)
    {
    }

    static Mat2D fromTranslate(float x, float y);
    static Mat2D fromScale(float x, float y);
    static Mat2D fromRotation(float radians);

    float xx() const { return m_xx; }
    float xy() const { return m_xy; }
    float yx() const { return m_yx; }
    float yy() const { return m_yy; }
    float tx() const { return m_tx; }
    float ty() const { return m_ty; }

    // This transform after the other one: (a * b) maps p to a(b(p)).
    Mat2D operator*(const Mat2D &other) const;
    QPointF map(QPointF point) const;
    // Writes the inverse and answers true; a transform that cannot be inverted writes the identity and answers
    // false.
    bool invert(Mat2D *result) const;
    QTransform toTransform() const;
    // The most it stretches any length: the larger singular value of its linear part.
    float maxScale() const;
    // The least it stretches any length: the smaller one.
    float minScale() const;

    bool operator==(const Mat2D &) const = default;

private:
    float m_xx = 1, m_xy = 0, m_yx = 0, m_yy = 1, m_tx = 0, m_ty = 0;
};

} // namespace riv
