#include "storedfields.h"

#include <QCborArray>

StoredFields::StoredFields(const QCborMap& read, const QCborMap& written, const QStringList& understood)
{
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it.key().isString() && understood.contains(it.key().toString()))
            continue;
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
        if (!it.key().isString() || !known.contains(it.key().toString()))
            fields.m_fields.append({it.key(), it.value(), QCborValue(), false});
    }
    return fields;
}

QCborMap StoredFields::over(QCborMap written) const
{
    for (const Field& field : m_fields) {
        const auto own = written.constFind(field.key);
        // A field the program has come to write, or a value it no longer holds as it took it, is its own.
        const bool kept = field.known ? own != written.cend() && isSameValue(own.value(), field.taken)
                                      : own == written.cend();
        if (kept)
            written.insert(field.key, field.read);
    }
    return written;
}

bool StoredFields::isSameValue(const QCborValue& read, const QCborValue& written)
{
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
