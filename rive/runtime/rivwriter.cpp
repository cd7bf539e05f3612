/*
 * Serialises a document to CBOR as a four-element array: the magic string, the two version numbers
 * and a map of the document's fields. Writer opens the stream and the array, then hands the
 * document to FieldWriter, which is taken through the field list and appends a field as its
 * integer key followed directly by its value. Nested objects and lists of them come back to the
 * same write(), so the maps nest as the data does.
 */
#include "rivwriter.h"

#include "rivfields.h"
#include "rivformat.h"

#include <QCborStreamWriter>

namespace riv {

namespace {

class FieldWriter
{
public:
    explicit FieldWriter(QCborStreamWriter &cbor) : m_cbor(cbor) { }

    template<class T> void write(const T &object)
    {
        // Opened without a length: absent optional fields are left out, so the number of entries
        // is not known beforehand.
        m_cbor.startMap();
        // The field list takes a mutable object, as the reader fills it; writing only reads it.
        fields::visit(*this, const_cast<T &>(object));
        m_cbor.endMap();
    }

    void text(quint64 key, const QByteArray &value)
    {
        m_cbor.append(key);
        m_cbor.appendTextString(value.constData(), value.size());
    }
    void texts(quint64 key, const QList<QByteArray> &values)
    {
        m_cbor.append(key);
        m_cbor.startArray(quint64(values.size()));
        for (const QByteArray &value : values)
            m_cbor.appendTextString(value.constData(), value.size());
        m_cbor.endArray();
    }
    void bytes(quint64 key, const QByteArray &value, qsizetype)
    {
        m_cbor.append(key);
        m_cbor.appendByteString(value.constData(), value.size());
    }
    void bytes(quint64 key, const std::optional<QByteArray> &value, qsizetype limit)
    {
        // An absent value writes neither key nor value, while a present but empty one still goes
        // out as a zero-length byte string, so the two stay distinct.
        if (value)
            bytes(key, *value, limit);
    }
    void real(quint64 key, float value)
    {
        m_cbor.append(key);
        m_cbor.append(value);
    }
    void real(quint64 key, const std::optional<float> &value)
    {
        if (value)
            real(key, *value);
    }
    void boolean(quint64 key, bool value)
    {
        m_cbor.append(key);
        m_cbor.append(value);
    }
    void integer(quint64 key, qint32 value)
    {
        m_cbor.append(key);
        // CBOR has a separate type for negative integers, so -1 becomes the single byte 0x20.
        m_cbor.append(qint64(value));
    }
    void integers(quint64 key, const QList<qint32> &values)
    {
        m_cbor.append(key);
        m_cbor.startArray(quint64(values.size()));
        for (qint32 value : values)
            m_cbor.append(qint64(value));
        m_cbor.endArray();
    }
    void unsignedInteger(quint64 key, quint32 value)
    {
        m_cbor.append(key);
        m_cbor.append(quint64(value));
    }
    // Stores the enum as its number, so renumbering the enumerators changes what existing files
    // mean. The last enumerator plays no part in writing.
    template<class E> void choice(quint64 key, E value, E)
    {
        m_cbor.append(key);
        m_cbor.append(quint64(value));
    }
    template<class E> void kind(quint64 key, E value, E last) { choice(key, value, last); }
    template<class T> void object(quint64 key, const T &value)
    {
        m_cbor.append(key);
        write(value);
    }
    template<class T> void list(quint64 key, const QList<T> &values, qsizetype = 0)
    {
        m_cbor.append(key);
        m_cbor.startArray(quint64(values.size()));
        for (const T &value : values)
            write(value);
        m_cbor.endArray();
    }
    void keyframes(quint64 key, const QList<Keyframe> &values) { list(key, values); }

private:
    QCborStreamWriter &m_cbor;
};

} // namespace

QByteArray Writer::write(const Document &document)
{
    return write(document, format::MajorVersion, format::MinorVersion);
}

QByteArray Writer::write(const Document &document, quint64 majorVersion, quint64 minorVersion)
{
    QByteArray bytes;
    QCborStreamWriter cbor(&bytes);
    // The length is fixed, so adding an element to the container means raising it too.
    cbor.startArray(4);
    cbor.append(QLatin1StringView(format::Magic));
    cbor.append(majorVersion);
    cbor.append(minorVersion);
    FieldWriter(cbor).write(document);
    cbor.endArray();
    return bytes;
}

} // namespace riv
