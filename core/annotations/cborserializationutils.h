#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QRect>
#include <QTransform>

#include <optional>

// The stored forms of a transform (nine numbers, m11 to m33) and of an integer rectangle, and the
// number rules every stored value is read with.
class CborSerializationUtils
{
public:
    static QCborArray serializeTransform(const QTransform& transform);
    // The identity unless the array has exactly nine elements; an element that is no number is 0.
    // A non-finite element also gives the identity: such a transform cannot place anything.
    static QTransform deserializeTransform(const QCborArray& array);

    static QCborMap serializeRect(const QRect& rect);
    static QRect deserializeRect(const QCborMap& map);

    // An integer as is, a double truncated toward zero, any other kind the fallback; nothing when
    // the number does not fit an int (a non-finite double included).
    static std::optional<int> readInt(const QCborValue& value, int fallback = 0);
    // A double as is, an integer converted, any other kind the fallback; nothing for a non-finite
    // double.
    static std::optional<double> readDouble(const QCborValue& value, double fallback = 0.0);
    // A 64-bit integer as is, a double truncated toward zero, any other kind (or a double without an
    // integer: NaN, out of range) the fallback.
    static qint64 readInteger(const QCborValue& value, qint64 fallback);
    static QString readText(const QCborValue& value, const QString& fallback = QString());
    // Whether the array holds a non-finite double.
    static bool containsNonFinite(const QCborArray& array);
};
