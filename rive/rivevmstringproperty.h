#pragma once

#include "rivevmproperty.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
// A string, UTF-8 in the runtime.
class RiveVMStringProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    RiveVMStringProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::String; }
    QString value() const;
    // Writes only what differs from the runtime's value, after conversion to its form.
    void setValue(const QString &value);
    void poll() override;

signals:
    void valueChanged();

private:
    QByteArray m_seen;
};
