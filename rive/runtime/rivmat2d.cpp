/*
 * Builds, combines, inverts and measures affine transforms held as six floats. Points are treated
 * as columns, so in a product the right-hand transform acts first; determinants and scales are
 * worked out in double to limit rounding.
 */
#include "rivmat2d.h"

#include <algorithm>
#include <cmath>

namespace riv {

Mat2D Mat2D::fromTranslate(float x, float y)
{
    return Mat2D(1, 0, 0, 1, x, y);
}

Mat2D Mat2D::fromScale(float x, float y)
{
    return Mat2D(x, 0, 0, y, 0, 0);
}

Mat2D Mat2D::fromRotation(float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return Mat2D(c, s, -s, c, 0, 0);
}

Mat2D Mat2D::operator*(const Mat2D &b) const
{
    // The other transform's translation passes through this one's linear part: translate(10, 0) *
    // scale(2, 2) maps (1, 0) to (12, 0), the reverse order to (22, 0).
    return Mat2D(m_xx * b.m_xx + m_yx * b.m_xy, m_xy * b.m_xx + m_yy * b.m_xy,
                 m_xx * b.m_yx + m_yx * b.m_yy, m_xy * b.m_yx + m_yy * b.m_yy,
                 m_xx * b.m_tx + m_yx * b.m_ty + m_tx, m_xy * b.m_tx + m_yy * b.m_ty + m_ty);
}

QPointF Mat2D::map(QPointF p) const
{
    return QPointF(m_xx * p.x() + m_yx * p.y() + m_tx, m_xy * p.x() + m_yy * p.y() + m_ty);
}

float Mat2D::maxScale() const
{
    // The squares sum to the squared singular values and the determinant is their product, up to
    // sign, so they solve a quadratic. Scale (3, 2) gives 13 and 6, then (13 + 5) / 2 = 9, so 3.
    const double squares = double(m_xx) * m_xx + double(m_xy) * m_xy + double(m_yx) * m_yx + double(m_yy) * m_yy;
    const double det = double(m_xx) * m_yy - double(m_xy) * m_yx;
    // With equal scales the difference is zero and rounding may push it below, where the root
    // would be NaN.
    return float(std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4 * det * det))) / 2));
}

float Mat2D::minScale() const
{
    const double most = maxScale();
    // The two singular values multiply to the determinant's size, so 6 / 3 = 2 for scale (3, 2);
    // an all-zero linear part answers 0 without dividing.
    return most > 0 ? float(std::abs(double(m_xx) * m_yy - double(m_xy) * m_yx) / most) : 0.0f;
}

bool Mat2D::invert(Mat2D *result) const
{
    const double det = double(m_xx) * m_yy - double(m_xy) * m_yx;
    if (det == 0 || !std::isfinite(det)) {
        *result = Mat2D();
        return false;
    }
    const double inv = 1.0 / det;
    *result = Mat2D(float(m_yy * inv), float(-m_xy * inv), float(-m_yx * inv), float(m_xx * inv),
                    float((double(m_yx) * m_ty - double(m_yy) * m_tx) * inv),
                    float((double(m_xy) * m_tx - double(m_xx) * m_ty) * inv));
    return true;
}

QTransform Mat2D::toTransform() const
{
    // QTransform multiplies points as rows, yet its element order matches this one, so nothing is
    // transposed.
    return QTransform(m_xx, m_xy, m_yx, m_yy, m_tx, m_ty);
}

} // namespace riv
