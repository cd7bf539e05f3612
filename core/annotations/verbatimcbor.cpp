#include "verbatimcbor.h"

#include <QCborStreamReader>

namespace {

constexpr quint64 kVerbatimTag = 0x4b455354;
// The tag's head as Qt writes it.
const QByteArray kVerbatimHead("\xda\x4b\x45\x53\x54", 5);

// The shortest head of the major type: an unsigned integer's with the type's bits.
QByteArray head(quint8 majorType, qsizetype argument)
{
    QByteArray bytes = QCborValue(qint64(argument)).toCbor();
    bytes[0] = char(quint8(bytes.at(0)) | quint8(majorType << 5));
    return bytes;
}

QByteArray verbatim(const QByteArray& raw)
{
    return kVerbatimHead + head(2, raw.size()) + raw;
}

// Past the current item, a tag with what it tags.
bool skipItem(QCborStreamReader& reader)
{
    while (reader.isTag()) {
        if (!reader.next())
            return false;
    }
    return reader.next();
}

QByteArray readByteString(QCborStreamReader& reader)
{
    QByteArray bytes;
    for (auto chunk = reader.readByteArray(); chunk.status == QCborStreamReader::Ok; chunk = reader.readByteArray())
        bytes += chunk.data;
    return bytes;
}

// The item at the reader in the form Qt reads and writes back unchanged: items Qt would write otherwise,
// containers with a longer head or an indefinite length among them, as verbatim values. The outermost
// container is read into its value whatever its head.
bool rewrite(const QByteArray& bytes, QCborStreamReader& reader, QByteArray* out, bool outermost = false)
{
    const qint64 start = reader.currentOffset();
    if (reader.isArray() || reader.isMap()) {
        const bool map = reader.isMap();
        const bool definite = reader.isLengthKnown();
        if (!reader.enterContainer())
            return false;
        QByteArray items;
        qsizetype count = 0;
        while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
            if (!rewrite(bytes, reader, &items) || (map && !rewrite(bytes, reader, &items)))
                return false;
            ++count;
        }
        if (!reader.leaveContainer())
            return false;
        const QByteArray shortest = head(map ? 5 : 4, count);
        if (outermost || (definite && bytes.mid(start, shortest.size()) == shortest))
            *out += shortest + items;
        else
            *out += verbatim(bytes.mid(start, reader.currentOffset() - start));
        return true;
    }
    if (!skipItem(reader))
        return false;
    const QByteArray raw = bytes.mid(start, reader.currentOffset() - start);
    // A tag is read with what it tags, a tagged container whole; the verbatim tag read from a file is no
    // value of this program's.
    const bool kept = !raw.contains(kVerbatimHead) && QCborValue::fromCbor(raw).toCbor() == raw;
    *out += kept ? raw : verbatim(raw);
    return true;
}

}

QCborValue VerbatimCbor::decode(const QByteArray& bytes, QCborParserError* error)
{
    QCborParserError parsed;
    const QCborValue value = QCborValue::fromCbor(bytes, &parsed);
    if (error)
        *error = parsed;
    if (parsed.error != QCborError::NoError)
        return value;
    // An item's encoding tells where it ends: one that starts the bytes is the whole first item.
    const QByteArray again = value.toCbor();
    if (bytes.startsWith(again) && !again.contains(kVerbatimHead))
        return value;
    QCborStreamReader reader(bytes);
    QByteArray canonical;
    if (!rewrite(bytes, reader, &canonical, true))
        return value;
    return QCborValue::fromCbor(canonical);
}

QByteArray VerbatimCbor::written(const QByteArray& encoded)
{
    if (!encoded.contains(kVerbatimHead))
        return encoded;
    QByteArray out;
    qint64 copied = 0;
    QCborStreamReader reader(encoded);
    int depth = 0;
    while (reader.lastError() == QCborError::NoError) {
        if (depth > 0 && !reader.hasNext()) {
            reader.leaveContainer();
            if (--depth == 0)
                break;
            continue;
        }
        if (reader.isArray() || reader.isMap()) {
            reader.enterContainer();
            ++depth;
            continue;
        }
        const qint64 start = reader.currentOffset();
        const bool verbatim = reader.isTag() && quint64(reader.toTag()) == kVerbatimTag && reader.next()
                              && reader.isByteArray();
        if (verbatim) {
            out += encoded.mid(copied, start - copied) + readByteString(reader);
            copied = reader.currentOffset();
        } else if (!skipItem(reader)) {
            break;
        }
        if (depth == 0)
            break;
    }
    return out + encoded.mid(copied);
}
