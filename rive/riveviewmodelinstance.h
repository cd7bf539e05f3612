#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QVariantHash>

#include <memory>

namespace riv {
class Factory;
class File;
class ViewModelInstance;
}
class RiveVMArtboardProperty;
class RiveVMBooleanProperty;
class RiveVMColorProperty;
class RiveVMEnumProperty;
class RiveVMImageProperty;
class RiveVMListProperty;
class RiveVMNestedProperty;
class RiveVMNumberProperty;
class RiveVMProperty;
class RiveVMStringProperty;
class RiveVMTriggerProperty;

// The UI's side of one runtime view-model instance: one wrapper per property, made on request and kept while it
// lives, and the map props of its numbers, booleans, strings, colours, enums and triggers, filled in one step from
// the runtime when first asked for. Writes to props reach the runtime through the property's wrapper and stay in
// the map as written; what the runtime changes reaches the wrappers of the changed properties, and the map, at the
// next advance(). Every write the UI makes anywhere below raises propertyMutated().
class RiveViewModelInstance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created via RiveView")
    Q_PROPERTY(QStringList propertyNames READ propertyNames CONSTANT)
    Q_PROPERTY(QQmlPropertyMap *props READ props CONSTANT)
    Q_MOC_INCLUDE("rivevmartboardproperty.h")
    Q_MOC_INCLUDE("rivevmbooleanproperty.h")
    Q_MOC_INCLUDE("rivevmcolorproperty.h")
    Q_MOC_INCLUDE("rivevmenumproperty.h")
    Q_MOC_INCLUDE("rivevmimageproperty.h")
    Q_MOC_INCLUDE("rivevmlistproperty.h")
    Q_MOC_INCLUDE("rivevmnestedproperty.h")
    Q_MOC_INCLUDE("rivevmnumberproperty.h")
    Q_MOC_INCLUDE("rivevmstringproperty.h")
    Q_MOC_INCLUDE("rivevmtriggerproperty.h")

public:
    // Without a factory and a file (nested and list instances) images and artboards refuse every write.
    RiveViewModelInstance(std::shared_ptr<riv::ViewModelInstance> runtime, QObject *parent = nullptr);
    RiveViewModelInstance(std::shared_ptr<riv::ViewModelInstance> runtime, riv::Factory *factory,
                          const riv::File *file, QObject *parent = nullptr);

    QStringList propertyNames() const;
    // Filled from the runtime at the first call, on the caller's thread (the UI's).
    QQmlPropertyMap *props();
    riv::ViewModelInstance *raw() const { return m_runtime.get(); }
    const std::shared_ptr<riv::ViewModelInstance> &runtime() const { return m_runtime; }

    // The wrapper of that name and kind, the same object while it lives; null for an empty or unknown name or
    // another kind.
    Q_INVOKABLE RiveVMNumberProperty *number(const QString &name);
    Q_INVOKABLE RiveVMBooleanProperty *boolean(const QString &name);
    Q_INVOKABLE RiveVMStringProperty *string(const QString &name);
    Q_INVOKABLE RiveVMColorProperty *color(const QString &name);
    Q_INVOKABLE RiveVMEnumProperty *enumProperty(const QString &name);
    Q_INVOKABLE RiveVMTriggerProperty *trigger(const QString &name);
    Q_INVOKABLE RiveVMNestedProperty *viewModel(const QString &name);
    Q_INVOKABLE RiveVMListProperty *list(const QString &name);
    Q_INVOKABLE RiveVMImageProperty *image(const QString &name);
    Q_INVOKABLE RiveVMArtboardProperty *artboard(const QString &name);
    // The wrapper of whatever kind the name has.
    Q_INVOKABLE RiveVMProperty *property(const QString &name);

    // Tells the wrappers of the properties that changed since the last call, and passes the frame on to nested
    // and list instances; once a frame, from the thread that advances the runtime.
    void advance();
    void notifyMutated() { emit propertyMutated(); }

signals:
    void propertyMutated();

private:
    template <typename Wrapper, typename... Extra>
    Wrapper *wrapper(const QString &name, int kind, Extra... extra);
    // The index of the first property of that name, or -1.
    qsizetype indexOf(const QString &name) const;
    // Numbers, booleans, strings, colours, enums (by name) and triggers are in the map.
    bool isMapped(qsizetype index) const;
    void buildPropsMap();
    QVariant mappedValue(qsizetype index) const;
    void copyOut(const QString &key, qsizetype index);
    void writeBack(const QString &key, const QVariant &value);

    bool m_copying = false;
    bool m_propsFilled = false;
    const std::shared_ptr<riv::ViewModelInstance> m_runtime;
    riv::Factory *const m_factory = nullptr;
    const riv::File *const m_file = nullptr;
    QHash<QString, qsizetype> m_indexByName;
    QHash<QString, QPointer<RiveVMProperty>> m_wrappers;
    // The nested and list wrappers, which pass each frame on.
    QList<QPointer<RiveVMProperty>> m_holders;
    quint64 m_seenRevision = 0;
    QQmlPropertyMap *const m_props;
};
