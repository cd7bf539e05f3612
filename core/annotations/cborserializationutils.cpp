/*
 * Stores transforms and rectangles as CBOR and reads numbers and text back from values of
 * uncertain kind. A value of the wrong kind gives the caller's fallback, while readInt and
 * readDouble return nothing for a number they cannot represent, so callers can tell the two apart.
 * The transform and rectangle readers build on these two and settle both cases themselves.
 */
#include "cborserializationutils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int kTransformElementCount = 9;

} // namespace

// The order is that of QTransform's nine-argument constructor, which deserializeTransform relies
// on.
QCborArray CborSerializationUtils::serializeTransform(const QTransform& transform)
{
    return {transform.m11(), transform.m12(), transform.m13(), transform.m21(), transform.m22(),
            transform.m23(), transform.m31(), transform.m32(), transform.m33()};
}

QTransform CborSerializationUtils::deserializeTransform(const QCborArray& array)
{
    if (array.size() != kTransformElementCount)
        return {};
    std::array<double, kTransformElementCount> m{};
    for (int i = 0; i < kTransformElementCount; ++i) {
        const std::optional<double> element = readDouble(array.at(i));
        if (!element)
            return {};
        m[i] = *element;
    }
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

QCborMap CborSerializationUtils::serializeRect(const QRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x());
    map.insert(QStringLiteral("y"), rect.y());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

// Fields are clamped to below 2^30 on either side, so that QRect's edge arithmetic (x + width, then - 1)
// cannot overflow.
QRect CborSerializationUtils::deserializeRect(const QCborMap& map)
{
    const auto field = [&map](QLatin1String key) {
        constexpr int kLimit = (1 << 30) - 1;
        // A missing key reads as 0, and so does a number too large for int; only numbers that fit
        // are clamped. 2000000000 becomes 1073741823, but 5000000000 becomes 0.
        return std::clamp(readInt(map.value(key)).value_or(0), -kLimit, kLimit);
    };
    return QRect(field(QLatin1String("x")), field(QLatin1String("y")), field(QLatin1String("width")),
                 field(QLatin1String("height")));
}

std::optional<int> CborSerializationUtils::readInt(const QCborValue& value, int fallback)
{
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    if (value.isInteger()) {
        const qint64 integer = value.toInteger();
        if (integer < kLowest || integer > kHighest)
            return std::nullopt;
        return static_cast<int>(integer);
    }
    if (value.isDouble()) {
        // Truncating before the range check lets 2147483647.9 pass as 2147483647.
        const double truncated = std::trunc(value.toDouble());
        // The condition is negated so that NaN, which fails every comparison, is rejected too.
        if (!(truncated >= kLowest && truncated <= kHighest))
            return std::nullopt;
        return static_cast<int>(truncated);
    }
    return fallback;
}

std::optional<double> CborSerializationUtils::readDouble(const QCborValue& value, double fallback)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    // Integers beyond 2^53 may be rounded to the nearest double.
    if (value.isInteger())
        return static_cast<double>(value.toInteger());
    return fallback;
}

// Looks at the array's own elements only, not into nested arrays or maps. An empty array gives
// false.
bool CborSerializationUtils::containsNonFinite(const QCborArray& array)
{
    for (const QCborValue& element : array) {
        if (element.isDouble() && !std::isfinite(element.toDouble()))
            return true;
    }
    return false;
}

qint64 CborSerializationUtils::readInteger(const QCborValue& value, qint64 fallback)
{
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble()) {
        // Converting a double outside the qint64 range is undefined, so the limits sit just inside
        // 2^63, about 9.223e18. Integers of that size are returned above unchanged.
        const double number = std::trunc(value.toDouble());
        // NaN and values beyond the integer range have no integer to give.
        if (std::isnan(number) || number < -9.2e18 || number > 9.2e18)
            return fallback;
        return qint64(number);
    }
    return fallback;
}

QString CborSerializationUtils::readText(const QCborValue& value, const QString& fallback)
{
    // A stored empty string is returned as it is, and numbers are not turned into text.
    return value.isString() ? value.toString() : fallback;
}
