#pragma once

#include "rivevmproperty.h"

#include <QtQml/qqmlregistration.h>

// A number, single precision in the runtime.
class RiveVMNumberProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    RiveVMNumberProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::Number; }
    double value() const;
    // Writes only what differs from the runtime's value, after conversion to its form.
    void setValue(double value);
    void poll() override;

signals:
    void valueChanged();

private:
    float m_seen;
};
