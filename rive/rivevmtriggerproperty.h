#pragma once

#include "rivevmproperty.h"

#include <QtQml/qqmlregistration.h>

// A trigger. Every fire, from the UI or by the runtime, is reported as triggered() at the next poll; fires
// between two polls give one signal.
class RiveVMTriggerProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")

public:
    RiveVMTriggerProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::Trigger; }
    Q_INVOKABLE void fire();
    void poll() override;

signals:
    void triggered();

private:
    quint32 fireCount() const;

    quint32 m_seen;
};
