/*
 * Decodes a CBOR file into a Document under limits on size, nesting, object count and heap use,
 * then has the validator check the result. readObject walks a map and offers each key to
 * fields::visit, which calls back the typed methods of FieldReader; the one whose number matches
 * claims the key and reads the value, which may be another object. The first failure sets a flag
 * that is never cleared and that stops the loops on the way out. The caller's document is replaced
 * only once everything has passed.
 */
#include "rivreader.h"

#include "rivfields.h"
#include "rivformat.h"
#include "rivvalidator.h"

#include <QCborStreamReader>
#include <QStringDecoder>

#include <cfloat>
#include <cmath>
#include <limits>

namespace riv {

namespace {

// What the definitions read may take of the heap: a file of many tiny maps would otherwise cost many times its
// size, as each map becomes a whole definition.
constexpr qint64 HeapBudgetPerInputByte = 10;
// Added to the share per byte so that small files have room: 100,000 bytes may take 1,000,000 +
// 4,194,304.
constexpr qint64 HeapBudgetBase = 4 * 1024 * 1024;
// A list's element in its growing storage: the element, the slack of growth and the old storage while it moves.
constexpr qint64 ListEntryCost = 3;

bool isUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
    // and wait for more bytes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// Reads the fields of one object at a time: each map key is offered to the object's field list, which claims it
// when it names a field; unclaimed keys (of newer writers) are skipped.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray &bytes)
        : m_cbor(bytes), m_size(bytes.size()), m_heapBudget(HeapBudgetPerInputByte * bytes.size() + HeapBudgetBase)
    {
    }

    ImportResult readFile(Document &document)
    {
        // The file is one array: the magic text, the major and minor version, the document's map,
        // then possibly more.
        if (!m_cbor.isArray() || !enter())
            return ImportResult::Malformed;
        QByteArray magic;
        if (!m_cbor.hasNext() || !readString(magic, sizeof format::Magic, true) || magic != format::Magic)
            return ImportResult::Malformed;
        quint32 major = 0;
        quint32 minor = 0;
        if (!m_cbor.hasNext() || !readUnsigned(major))
            return ImportResult::Malformed;
        // Decided before the body is read, so a file of another major version is reported as such
        // even if its body could not be parsed.
        if (major != format::MajorVersion)
            return ImportResult::UnsupportedVersion;
        if (!m_cbor.hasNext() || !readUnsigned(minor) || !m_cbor.hasNext() || !readObject(document))
            return ImportResult::Malformed;
        // Further elements are stepped over, not refused, though they must still be well-formed
        // CBOR.
        while (ok() && m_cbor.hasNext())
            skipValue();
        leave();
        // The array must end exactly where the input does; bytes after it make the file malformed.
        if (!ok() || m_cbor.currentOffset() != m_size)
            return ImportResult::Malformed;
        return ImportResult::Success;
    }

    // This and the public methods below are the callbacks of fields::visit. Each does nothing
    // unless its number is the current key, so a visit reads at most one value and a field whose
    // key is absent keeps its default.
    void text(quint64 key, QByteArray &value)
    {
        if (claim(key))
            readString(value, format::MaxTextBytes, true);
    }
    void texts(quint64 key, QList<QByteArray> &values)
    {
        if (claim(key))
            readArray(objectsLeft(), [&] {
                QByteArray value;
                // Charged before the string is read, so a long run of empty strings still uses up
                // the budget.
                if (charge(ListEntryCost * qint64(sizeof value)) && readString(value, format::MaxTextBytes, true))
                    values.append(value);
            });
    }
    void bytes(quint64 key, QByteArray &value, qsizetype limit)
    {
        if (claim(key))
            readString(value, limit, false);
    }
    void bytes(quint64 key, std::optional<QByteArray> &value, qsizetype limit)
    {
        if (!claim(key))
            return;
        QByteArray read;
        // The optional is set only after a full read, so it stays empty for an absent key or a
        // failed value.
        if (readString(read, limit, false))
            value = read;
    }
    void real(quint64 key, float &value)
    {
        if (claim(key))
            readReal(value);
    }
    void real(quint64 key, std::optional<float> &value)
    {
        if (!claim(key))
            return;
        float read = 0;
        if (readReal(read))
            value = read;
    }
    void boolean(quint64 key, bool &value)
    {
        if (!claim(key))
            return;
        if (!m_cbor.isBool())
            return fail();
        value = m_cbor.toBool();
        // The reader stays on a simple value until told to move on; without this the loop would
        // take the value for the next key.
        next();
    }
    void integer(quint64 key, qint32 &value)
    {
        if (claim(key))
            readInteger(value);
    }
    void integers(quint64 key, QList<qint32> &values)
    {
        if (claim(key))
            readArray(objectsLeft(), [&] {
                qint32 value = 0;
                if (charge(ListEntryCost * qint64(sizeof value)) && readInteger(value))
                    values.append(value);
            });
    }
    void unsignedInteger(quint64 key, quint32 &value)
    {
        if (claim(key))
            readUnsigned(value);
    }
    template<class E> void choice(quint64 key, E &value, E last)
    {
        quint32 read = 0;
        if (!claim(key) || !readUnsigned(read))
            return;
        // A number past the last enumerator fails the whole file, unlike in kind below.
        if (read > quint32(last))
            return fail();
        value = E(read);
    }
    template<class E> void kind(quint64 key, E &value, E last)
    {
        quint32 read = 0;
        if (!claim(key) || !readUnsigned(read))
            return;
        if (read > quint32(last))
            m_unknownKind = true;
        else
            value = E(read);
    }
    template<class T> void object(quint64 key, T &value)
    {
        if (claim(key))
            readObject(value);
    }
    template<class T> void list(quint64 key, QList<T> &values, qsizetype limit = format::MaxObjects)
    {
        if (claim(key))
            readList(values, std::min(limit, objectsLeft()));
    }
    void keyframes(quint64 key, QList<Keyframe> &values)
    {
        if (!claim(key))
            return;
        const qsizetype before = values.size();
        // The keyframe limit covers the whole file, so each list gets what earlier ones left over.
        readList(values, std::min(format::MaxKeyframes - m_keyframes, objectsLeft()));
        // Counts the keyframes kept, as the list may already have held some.
        m_keyframes += values.size() - before;
    }

private:
    bool ok() const { return !m_failed; }
    void fail() { m_failed = true; }
    qsizetype remaining() const { return m_size - m_cbor.currentOffset(); }
    qsizetype objectsLeft() const { return format::MaxObjects - m_objects; }

    // Takes bytes from the heap budget; past it the file is malformed.
    bool charge(qint64 bytes)
    {
        m_heapBudget -= bytes;
        if (m_heapBudget < 0)
            fail();
        return ok();
    }

    bool claim(quint64 key)
    {
        // The claimed test lets one field at most take a key, even if two were listed under the
        // same number.
        if (m_failed || m_claimed || key != m_key)
            return false;
        m_claimed = true;
        return true;
    }

    void next()
    {
        // Used after single values only, so no nesting is allowed for.
        if (!m_cbor.next(0))
            fail();
    }

    void skipValue()
    {
        // A skipped value may nest only as deep as the levels still free here, so unknown data
        // cannot pass the limit that known data keeps.
        if (!m_cbor.next(format::MaxNesting - m_depth))
            fail();
    }

    bool enter()
    {
        // After a failure the depth stays raised; that does no harm, since the failure ends the
        // read.
        if (++m_depth > format::MaxNesting || !m_cbor.enterContainer())
            fail();
        return ok();
    }

    void leave()
    {
        --m_depth;
        // hasNext also answers false on a broken stream, so the last error is checked to tell that
        // from a true end of the container.
        if (ok() && (m_cbor.lastError() != QCborError::NoError || !m_cbor.leaveContainer()))
            fail();
    }

    bool readString(QByteArray &value, qsizetype limit, bool text)
    {
        if (text ? !m_cbor.isString() : !m_cbor.isByteArray()) {
            fail();
            return false;
        }
        // A stated length is checked against both the limit and the bytes left before any memory
        // is taken for it.
        if (m_cbor.isLengthKnown() && (m_cbor.length() > quint64(limit) || m_cbor.length() > quint64(remaining()))) {
            fail();
            return false;
        }
        QByteArray read;
        // A string of unknown length comes in several chunks. The loop ends on EndOfString, when
        // the reader has already moved past the string, so no next() follows.
        for (;;) {
            const qsizetype chunk = m_cbor.currentStringChunkSize();
            // The limit holds for the sum: with a limit of 100 and 60 bytes read, a chunk of 50 is
            // refused. A negative size means a stream error.
            if (chunk < 0 || chunk > limit - read.size() || chunk > remaining()) {
                fail();
                return false;
            }
            if (!charge(chunk))
                return false;
            const qsizetype size = read.size();
            read.resize(size + chunk);
            const auto result = m_cbor.readStringChunk(read.data() + size, chunk);
            if (result.status == QCborStreamReader::Error) {
                fail();
                return false;
            }
            // The end arrives as a read without data, so the buffer is cut back to what earlier
            // chunks filled.
            read.resize(size + (result.status == QCborStreamReader::Ok ? result.data : 0));
            if (result.status == QCborStreamReader::EndOfString)
                break;
        }
        if (text && !isUtf8(read)) {
            fail();
            return false;
        }
        value = read;
        return true;
    }

    bool readReal(float &value)
    {
        // Half, single and double floats are all taken, and integers too, so a stored 2 reads as
        // 2.0.
        double read = 0;
        if (m_cbor.isFloat16())
            read = double(float(m_cbor.toFloat16()));
        else if (m_cbor.isFloat())
            read = double(m_cbor.toFloat());
        else if (m_cbor.isDouble())
            read = m_cbor.toDouble();
        else if (m_cbor.isInteger())
            read = double(m_cbor.toInteger());
        else
            fail();
        // Refuses NaN, infinities and doubles too large for a float, so that later arithmetic
        // starts from finite numbers.
        if (ok() && (!std::isfinite(read) || std::abs(read) > double(FLT_MAX)))
            fail();
        if (!ok())
            return false;
        value = float(read);
        next();
        return ok();
    }

    bool readInteger(qint32 &value)
    {
        if (!m_cbor.isInteger()) {
            fail();
            return false;
        }
        const qint64 read = m_cbor.toInteger();
        // toInteger wraps large unsigned values: 2^64 - 1 comes back as -1, which would pass the
        // range test below, so the unsigned value is tested first.
        if (m_cbor.isUnsignedInteger() && m_cbor.toUnsignedInteger() > quint64(std::numeric_limits<qint32>::max()))
            fail();
        else if (read < std::numeric_limits<qint32>::min() || read > std::numeric_limits<qint32>::max())
            fail();
        if (!ok())
            return false;
        value = qint32(read);
        next();
        return ok();
    }

    bool readUnsigned(quint32 &value)
    {
        if (!m_cbor.isUnsignedInteger() || m_cbor.toUnsignedInteger() > std::numeric_limits<quint32>::max()) {
            fail();
            return false;
        }
        value = quint32(m_cbor.toUnsignedInteger());
        next();
        return ok();
    }

    // Reads an array of at most limit entries, each by readEntry; a claimed length is checked before any entry.
    template<class F> void readArray(qsizetype limit, F &&readEntry)
    {
        if (!m_cbor.isArray())
            return fail();
        // An entry takes at least one byte, so a stated length above the bytes left cannot be
        // true.
        if (m_cbor.isLengthKnown() && (m_cbor.length() > quint64(limit) || m_cbor.length() > quint64(remaining())))
            return fail();
        if (!enter())
            return;
        qsizetype count = 0;
        while (ok() && m_cbor.hasNext()) {
            // Catches arrays that state no length. The container is left open, which no longer
            // matters once the read has failed.
            if (++count > limit)
                return fail();
            readEntry();
        }
        leave();
    }

    template<class T> void readList(QList<T> &values, qsizetype limit)
    {
        readArray(limit, [&] {
            T value;
            // The order matters: the budget is charged first, and the unknown-kind flag is read
            // straight after readObject, which sets it for the object just finished.
            if (charge(ListEntryCost * qint64(sizeof value)) && readObject(value) && !m_lastObjectOfUnknownKind)
                values.append(std::move(value));
        });
    }

    template<class T> bool readObject(T &object)
    {
        // Every map counts towards the file's total, including those later dropped for an unknown
        // kind.
        if (!m_cbor.isMap() || ++m_objects > format::MaxObjects) {
            fail();
            return false;
        }
        if (!enter())
            return false;
        // Objects nest through fields::visit, so the outer object's key and kind flag are kept
        // here while the inner one uses the members.
        const quint64 outerKey = m_key;
        const bool outerUnknownKind = m_unknownKind;
        m_unknownKind = false;
        quint64 seen = 0;
        while (ok() && m_cbor.hasNext()) {
            if (!m_cbor.isUnsignedInteger())
                return fail(), false;
            m_key = m_cbor.toUnsignedInteger();
            next();
            // One bit per key finds repeats: key 3 sets bit 3, and a second key 3 fails. Larger
            // keys are not tracked, as a shift by 64 or more is undefined.
            if (m_key < 64) {
                if (seen & (quint64(1) << m_key))
                    return fail(), false;
                seen |= quint64(1) << m_key;
            }
            m_claimed = false;
            fields::visit(*this, object);
            // An unclaimed value has to be stepped over, or it would be read as the next key.
            if (!m_claimed)
                skipValue();
        }
        leave();
        // Saved for readList before the outer object's flag is put back.
        m_lastObjectOfUnknownKind = m_unknownKind;
        m_unknownKind = outerUnknownKind;
        m_key = outerKey;
        // The inner keys reset this flag, but the outer visit is still running and its key was
        // claimed by this object; left false, the outer loop would skip one value too many.
        m_claimed = true;
        return ok();
    }

    QCborStreamReader m_cbor;
    qsizetype m_size = 0;
    qint64 m_heapBudget = 0;
    int m_depth = 0;
    qsizetype m_objects = 0;
    qsizetype m_keyframes = 0;
    quint64 m_key = 0;
    bool m_claimed = false;
    bool m_unknownKind = false;
    bool m_lastObjectOfUnknownKind = false;
    bool m_failed = false;
};

} // namespace

ImportResult Reader::read(const QByteArray &bytes, Document *document)
{
    if (bytes.isEmpty() || bytes.size() > format::MaxFileBytes)
        return ImportResult::Malformed;
    // Filled apart from the caller's document, which therefore stays untouched on every failure.
    Document read;
    const ImportResult result = FieldReader(bytes).readFile(read);
    if (result != ImportResult::Success)
        return result;
    // Decoding checks form and limits; the validator answers with a non-empty result when it
    // objects to the decoded document.
    if (!Validator::check(read).isEmpty())
        return ImportResult::Malformed;
    // A null document is allowed and makes this a check of the bytes alone.
    if (document)
        *document = std::move(read);
    return ImportResult::Success;
}

QString Reader::message(ImportResult result)
{
    // With no default label a compiler can warn of a result without a case. Success has no message
    // and yields an empty string.
    switch (result) {
    case ImportResult::Success:
        break;
    case ImportResult::UnsupportedVersion:
        return QStringLiteral("Unsupported .riv version");
    case ImportResult::Malformed:
        return QStringLiteral("Malformed .riv file");
    case ImportResult::TooManyArtboardNodes:
        return QStringLiteral("The .riv file's nested artboards make more than %1 nodes").arg(format::MaxArtboardNodes);
    case ImportResult::TooManyPathVertices:
        return QStringLiteral("The .riv file's shapes draw more than %1 path vertices").arg(format::MaxPathVertices);
    case ImportResult::TooManyGlyphs:
        return QStringLiteral("The .riv file's texts lay out more than %1 glyphs").arg(format::MaxGlyphs);
    case ImportResult::TooManyGradientStops:
        return QStringLiteral("The .riv file's gradients hold more than %1 stops").arg(format::MaxGradientStops);
    case ImportResult::TooManyViewModelInstances:
        return QStringLiteral("The .riv file's view models make more than %1 instances").arg(format::MaxViewModelInstances);
    case ImportResult::ViewModelsTooDeep:
        return QStringLiteral("The .riv file's view models nest deeper than %1").arg(format::MaxViewModelDepth);
    case ImportResult::TooManyViewModelSlots:
        return QStringLiteral("The .riv file's view models hold more than %1 values").arg(format::MaxViewModelSlots);
    case ImportResult::TooManyBindings:
        return QStringLiteral("The .riv file's artboards read more than %1 bindings and conditions").arg(format::MaxBindings);
    case ImportResult::TooManyImagePixels:
        // Pixel limits are shown in units of 1024 × 1024, so 16,777,216 pixels would read as 16.
        return QStringLiteral("The .riv file's images hold more than %1 megapixels").arg(format::MaxImagePixels / (1024 * 1024));
    case ImportResult::ImageTooLarge:
        return QStringLiteral("An image of the .riv file has more than %1 megapixels").arg(format::MaxImagePixelsEach / (1024 * 1024));
    case ImportResult::TooManyFontBytes:
        return QStringLiteral("The .riv file's fonts take more than %1 MiB").arg(format::MaxFontBytes / (1024 * 1024));
    }
    return {};
}

} // namespace riv
