#pragma once

#include "rivevmproperty.h"

#include <QHash>
#include <QtQml/qqmlregistration.h>

class RiveViewModelInstance;

// A list of view-model instances. An item's instance object stays the same until the next edit; after one, the
// old objects are deleted once the event loop runs.
class RiveVMListProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_MOC_INCLUDE("riveviewmodelinstance.h")

public:
    RiveVMListProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::List; }
    int count() const;
    // Null for an index outside the list.
    Q_INVOKABLE RiveViewModelInstance *itemAt(int index);
    Q_INVOKABLE void removeAt(int index);
    Q_INVOKABLE void swap(int first, int second);
    Q_INVOKABLE void clear();
    void poll() override;
    void advanceHeld() override;
    void invalidateWrapperCache();

signals:
    void countChanged();

private:
    int m_seen;
    QHash<int, RiveViewModelInstance *> m_items;
};
