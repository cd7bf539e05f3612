/*
 * Fails the running test when any of x, y, width and height is off.
 */
#pragma once

#include <QRectF>
#include <QString>
#include <QTest>

#include <cmath>

// Compares two rectangles computed in floating point, naming both when they differ.
inline void compareRect(const QRectF& actual, const QRectF& expected)
{
    // The tolerance is absolute: 10 passes against 10.0000001 but not against 10.001, and NaN is
    // near nothing, not even NaN.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    QVERIFY2(near(actual.x(), expected.x()) && near(actual.y(), expected.y())
                 && near(actual.width(), expected.width()) && near(actual.height(), expected.height()),
             qPrintable(QStringLiteral("(%1, %2, %3 x %4) against (%5, %6, %7 x %8)")
                            .arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(actual.height())
                            .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
}
