#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QStringList>

// What a stored record held that this version does not write back as it read it: fields it does not know,
// and values it took otherwise (a default in place of one it could not read, one brought into range). Laid
// over what the program writes for the record, they come back as they were read: a field it does not know
// always, a value it took otherwise for as long as the program's own value is still the one it took.
class StoredFields
{
public:
    StoredFields() = default;
    // From the record as read and what the program wrote for it just after reading it. The understood
    // fields are read but written in another form (an older name of a field): neither is kept.
    StoredFields(const QCborMap& read, const QCborMap& written, const QStringList& understood = {});
    // Only the fields of the record that the program does not write.
    static StoredFields unknownIn(const QCborMap& read, const QCborMap& written);
    // Only the fields of the record that are not among the known ones.
    static StoredFields outside(const QCborMap& read, const QStringList& known);

    bool isEmpty() const { return m_fields.isEmpty(); }
    // What the program writes, with the fields laid over it: a field it does not know after its own ones,
    // a value it took otherwise in its own place.
    QCborMap over(QCborMap written) const;

    // Whether two values read the same: a number is one whatever its encoding, a map whatever its order.
    static bool isSameValue(const QCborValue& read, const QCborValue& written);

private:
    struct Field
    {
        QCborValue key;
        QCborValue read;
        // What the program took for a field it knows.
        QCborValue taken;
        bool known = false;
    };
    QList<Field> m_fields;
};
