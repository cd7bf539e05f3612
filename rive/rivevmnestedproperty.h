#pragma once

#include "rivevmproperty.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class RiveViewModelInstance;

// A nested view model: a child instance object for the runtime instance the value references, kept while the
// runtime keeps referencing that instance. A new reference found by a poll (on whatever thread) is rebuilt on the
// wrapper's own thread once its event loop runs; valueChanged() follows the rebuild.
class RiveVMNestedProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(RiveViewModelInstance *value READ value NOTIFY valueChanged)
    Q_MOC_INCLUDE("riveviewmodelinstance.h")

public:
    RiveVMNestedProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::ViewModel; }
    RiveViewModelInstance *value() const { return m_child; }
    void poll() override;
    void advanceHeld() override;
    // Replaces the child with one for the instance last seen referenced.
    void rebuildWrapper();

signals:
    void valueChanged();

private:
    std::shared_ptr<riv::ViewModelInstance> referenced() const;

    RiveViewModelInstance *m_child = nullptr;
    std::shared_ptr<riv::ViewModelInstance> m_seen;
    bool m_rebuildPending = false;
};
