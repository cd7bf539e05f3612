#pragma once

#include "rivevmproperty.h"

#include <QtQml/qqmlregistration.h>

// A boolean.
class RiveVMBooleanProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)

public:
    RiveVMBooleanProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::Boolean; }
    bool value() const;
    // Writes only what differs from the runtime's value, after conversion to its form.
    void setValue(bool value);
    void poll() override;

signals:
    void valueChanged();

private:
    bool m_seen;
};
