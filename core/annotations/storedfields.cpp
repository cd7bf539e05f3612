/*
 * Compares a record as read with what the program wrote for it, remembers the differences and
 * later lays them over a newer writing of the same record. The constructor collects both unknown
 * fields and values taken differently, while the two factories collect unknown fields only. over()
 * then decides field by field whether the remembered value still applies, using the same
 * comparison that found it.
 */
#include "storedfields.h"

#include <QCborArray>
#include <QSet>

#include <utility>

StoredFields::StoredFields(const QCborMap& read, const QCborMap& written, const QStringList& understood)
{
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it.key().isString() && understood.contains(it.key().toString()))
            continue;
        // A missing key marks an unknown field. A differing value is kept together with the
        // program's own, so that over() can later tell whether it has changed.
        const auto own = written.constFind(it.key());
        if (own == written.cend())
            m_fields.append({it.key(), it.value(), QCborValue(), false});
        else if (!isSameValue(it.value(), own.value()))
            m_fields.append({it.key(), it.value(), own.value(), true});
    }
}

StoredFields StoredFields::unknownIn(const QCborMap& read, const QCborMap& written)
{
    StoredFields fields;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (!written.contains(it.key()))
            fields.m_fields.append({it.key(), it.value(), QCborValue(), false});
    }
    return fields;
}

StoredFields StoredFields::outside(const QCborMap& read, const QStringList& known)
{
    StoredFields fields;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        // A key that is not a string cannot be in the list, so it counts as unknown.
        if (!it.key().isString() || !known.contains(it.key().toString()))
            fields.m_fields.append({it.key(), it.value(), QCborValue(), false});
    }
    return fields;
}

namespace {

// The map with the pairs after its own, decoded from their encodings in one pass: inserting them one by
// one looks up every key before it.
QCborMap appended(const QCborMap& map, const QList<std::pair<QCborValue, QCborValue>>& pairs)
{
    // A map's head is an unsigned integer's with the major type of a map.
    QByteArray bytes = QCborValue(qint64(map.size() + pairs.size())).toCbor();
    // Small counts sit in the first byte and larger ones follow it, so setting the type bits is
    // enough: 3 pairs turn 0x03 into 0xa3, and 30 turn 0x18 0x1e into 0xb8 0x1e.
    bytes[0] = char(bytes.at(0) | 0xa0);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        bytes += it.key().toCbor() + it.value().toCbor();
    for (const auto& [key, value] : pairs)
        bytes += key.toCbor() + value.toCbor();
    return QCborValue::fromCbor(bytes).toMap();
}

}

QCborMap StoredFields::over(QCborMap written) const
{
    // Collected once, so that the test for each unknown field is a hash lookup and not a search
    // through the map.
    QSet<QCborValue> own;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        own.insert(it.key());
    QList<std::pair<QCborValue, QCborValue>> unknown;
    for (const Field& field : m_fields) {
        // A field the program has come to write, or a value it no longer holds as it took it, is its own.
        if (!field.known) {
            if (!own.contains(field.key))
                unknown.append({field.key, field.read});
            continue;
        }
        const auto taken = written.find(field.key);
        // If 500 was read and taken as 100, a written 100 goes back to 500, but a later change to
        // 80 stays 80.
        if (taken != written.end() && isSameValue(taken.value(), field.taken))
            taken.value() = field.read;
    }
    return unknown.isEmpty() ? written : appended(written, unknown);
}

bool StoredFields::isSameValue(const QCborValue& read, const QCborValue& written)
{
    // Compared as doubles, so that 2 and 2.0 are the same and a mere change of encoding is not
    // kept as a difference.
    if (read.isInteger() || read.isDouble())
        return (written.isInteger() || written.isDouble()) && read.toDouble() == written.toDouble();
    if (read.isArray() && written.isArray()) {
        const QCborArray readArray = read.toArray();
        const QCborArray writtenArray = written.toArray();
        if (readArray.size() != writtenArray.size())
            return false;
        for (qsizetype index = 0; index < readArray.size(); ++index) {
            if (!isSameValue(readArray.at(index), writtenArray.at(index)))
                return false;
        }
        return true;
    }
    if (read.isMap() && written.isMap()) {
        const QCborMap readMap = read.toMap();
        const QCborMap writtenMap = written.toMap();
        // With equal sizes, finding each key of one map in the other is enough, whatever the
        // order.
        if (readMap.size() != writtenMap.size())
            return false;
        for (auto it = readMap.cbegin(); it != readMap.cend(); ++it) {
            const auto own = writtenMap.constFind(it.key());
            if (own == writtenMap.cend() || !isSameValue(it.value(), own.value()))
                return false;
        }
        return true;
    }
    return read == written;
}
