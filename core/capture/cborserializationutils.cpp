/*
 * Turns rectangles into CBOR maps and back, and reads single values leniently, so an odd or absent
 * entry yields a fallback instead of an error.
 */
#include "cborserializationutils.h"

#include <cmath>

namespace CborSerializationUtils {

QCborMap serializeRect(const QRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.left());
    map.insert(QStringLiteral("y"), rect.top());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

QRect deserializeRect(const QCborMap& map)
{
    // Going through readInteger lets coordinates stored as doubles load too: 12.9 reads as 12.
    const auto read = [&map](const char* key) {
        return int(readInteger(map.value(QLatin1String(key)), 0));
    };
    return QRect(read("x"), read("y"), read("width"), read("height"));
}

qint64 readInteger(const QCborValue& value, qint64 fallback)
{
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble()) {
        // The bounds lie just inside the qint64 limit of about 9.223e18, so the cast below is
        // always defined.
        const double number = std::trunc(value.toDouble());
        // NaN and values beyond the integer range have no integer to give.
        if (std::isnan(number) || number < -9.2e18 || number > 9.2e18)
            return fallback;
        return qint64(number);
    }
    return fallback;
}

QString readText(const QCborValue& value, const QString& fallback)
{
    return value.isString() ? value.toString() : fallback;
}

}
