/*
 * Encodes an annotation's values into a CBOR map on the first request and returns that same map
 * afterwards; the once flag makes concurrent callers wait for it.
 */
#include "storedannotation.h"

#include "propertyserializer.h"

#include <utility>

StoredAnnotation::StoredAnnotation(QString type, QList<Value> values, StoredFields kept)
    : m_type(std::move(type))
    , m_values(std::move(values))
    , m_kept(std::move(kept))
{
}

StoredAnnotation::StoredAnnotation(QCborMap map)
    : m_map(std::move(map))
{
    // Spends the flag, as map() would otherwise write the unset m_type into the finished map.
    std::call_once(m_made, [] {});
}

const QCborMap& StoredAnnotation::map() const
{
    std::call_once(m_made, [this] {
        m_map.insert(QStringLiteral("type"), m_type);
        for (const Value& value : std::as_const(m_values)) {
            const QString name = value.name.isEmpty() ? QString::fromLatin1(value.property.name()) : value.name;
            m_map.insert(name, value.encoded ? *value.encoded : PropertySerializer::encodeProperty(value.property, value.value));
        }
        m_values.clear();
        // Goes last, because kept values are compared with those just written.
        if (!m_kept.isEmpty())
            m_map = m_kept.over(m_map);
    });
    return m_map;
}
