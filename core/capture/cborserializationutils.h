#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QRect>
#include <QString>

// Reading and writing the small values that the program's CBOR maps share.
namespace CborSerializationUtils {

QCborMap serializeRect(const QRect& rect);
// A missing key or a value that is not a number reads as 0.
QRect deserializeRect(const QCborMap& map);

// An integer as it is, a double truncated toward zero, anything else the fallback.
qint64 readInteger(const QCborValue& value, qint64 fallback);
QString readText(const QCborValue& value, const QString& fallback = QString());

}
