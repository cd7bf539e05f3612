#pragma once

#include "rivevmproperty.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// An enum: the index of the selected value, and its name among the enum's value names.
class RiveVMEnumProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(int valueIndex READ valueIndex WRITE setValueIndex NOTIFY valueChanged)
    Q_PROPERTY(QString valueName READ valueName WRITE setValueName NOTIFY valueChanged)
    Q_PROPERTY(QStringList values READ values CONSTANT)

public:
    RiveVMEnumProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::Enum; }
    int valueIndex() const;
    // Empty for an index outside the names.
    QString valueName() const;
    QStringList values() const { return m_values; }
    // A negative index, the current one or one past the values changes nothing.
    void setValueIndex(int index);
    // A name the enum lacks changes nothing; the current name still tells the parent of a write.
    void setValueName(const QString &name);
    void poll() override;
    // The names of the enum of the property at that index of the instance's view model; none for another kind.
    static QStringList valueNames(const riv::ViewModelInstance *runtime, qsizetype index);

signals:
    void valueChanged();

private:
    void selected();

    const QStringList m_values;
    qint32 m_seen;
};
