#include "riveviewmodelinstance.h"

#include "rivevmartboardproperty.h"
#include "rivevmbooleanproperty.h"
#include "rivevmcolorproperty.h"
#include "rivevmenumproperty.h"
#include "rivevmimageproperty.h"
#include "rivevmlistproperty.h"
#include "rivevmnestedproperty.h"
#include "rivevmnumberproperty.h"
#include "rivevmstringproperty.h"
#include "rivevmtriggerproperty.h"
#include "rivviewmodelinstance.h"

#include <QQmlPropertyMap>

namespace {

const QString TriggerValue = QStringLiteral("<trigger>");

} // namespace

RiveViewModelInstance::RiveViewModelInstance(std::shared_ptr<riv::ViewModelInstance> runtime, QObject *parent)
    : RiveViewModelInstance(std::move(runtime), nullptr, nullptr, parent)
{
}

RiveViewModelInstance::RiveViewModelInstance(std::shared_ptr<riv::ViewModelInstance> runtime,
                                             riv::Factory *factory, const riv::File *file, QObject *parent)
    : QObject(parent)
    , m_runtime(std::move(runtime))
    , m_factory(factory)
    , m_file(file)
    , m_props(new QQmlPropertyMap(this))
{
    buildPropsMap();
}

QStringList RiveViewModelInstance::propertyNames() const
{
    QStringList names;
    if (!m_runtime)
        return names;
    for (const riv::Property &property : m_runtime->viewModel().properties) {
        if (!property.name.isEmpty())
            names.append(QString::fromUtf8(property.name));
    }
    return names;
}

template <typename Wrapper, typename... Extra>
Wrapper *RiveViewModelInstance::wrapper(const QString &name, int kind, Extra... extra)
{
    if (auto *cached = qobject_cast<Wrapper *>(m_wrappers.value(name).data()))
        return cached;
    if (!m_runtime || name.isEmpty())
        return nullptr;
    const riv::Property *property = m_runtime->property(name.toUtf8());
    // A name with "/" would reach into a nested instance.
    if (!property || int(property->kind) != kind || name.contains(QLatin1Char('/')))
        return nullptr;
    auto *made = new Wrapper(name, m_runtime.get(), extra..., this);
    m_wrappers.insert(name, made);
    return made;
}

RiveVMNumberProperty *RiveViewModelInstance::number(const QString &name)
{
    return wrapper<RiveVMNumberProperty>(name, int(riv::PropertyKind::Number));
}

RiveVMBooleanProperty *RiveViewModelInstance::boolean(const QString &name)
{
    return wrapper<RiveVMBooleanProperty>(name, int(riv::PropertyKind::Boolean));
}

RiveVMStringProperty *RiveViewModelInstance::string(const QString &name)
{
    return wrapper<RiveVMStringProperty>(name, int(riv::PropertyKind::String));
}

RiveVMColorProperty *RiveViewModelInstance::color(const QString &name)
{
    return wrapper<RiveVMColorProperty>(name, int(riv::PropertyKind::Colour));
}

RiveVMEnumProperty *RiveViewModelInstance::enumProperty(const QString &name)
{
    return wrapper<RiveVMEnumProperty>(name, int(riv::PropertyKind::Enum));
}

RiveVMTriggerProperty *RiveViewModelInstance::trigger(const QString &name)
{
    return wrapper<RiveVMTriggerProperty>(name, int(riv::PropertyKind::Trigger));
}

RiveVMNestedProperty *RiveViewModelInstance::viewModel(const QString &name)
{
    return wrapper<RiveVMNestedProperty>(name, int(riv::PropertyKind::ViewModel));
}

RiveVMListProperty *RiveViewModelInstance::list(const QString &name)
{
    return wrapper<RiveVMListProperty>(name, int(riv::PropertyKind::List));
}

RiveVMImageProperty *RiveViewModelInstance::image(const QString &name)
{
    return wrapper<RiveVMImageProperty>(name, int(riv::PropertyKind::Image), m_factory);
}

RiveVMArtboardProperty *RiveViewModelInstance::artboard(const QString &name)
{
    return wrapper<RiveVMArtboardProperty>(name, int(riv::PropertyKind::Artboard), m_file);
}

RiveVMProperty *RiveViewModelInstance::property(const QString &name)
{
    if (RiveVMProperty *cached = m_wrappers.value(name))
        return cached;
    const riv::Property *property = m_runtime && !name.isEmpty() ? m_runtime->property(name.toUtf8()) : nullptr;
    if (!property)
        return nullptr;
    switch (property->kind) {
    case riv::PropertyKind::Number: return number(name);
    case riv::PropertyKind::Boolean: return boolean(name);
    case riv::PropertyKind::String: return string(name);
    case riv::PropertyKind::Colour: return color(name);
    case riv::PropertyKind::Enum: return enumProperty(name);
    case riv::PropertyKind::Trigger: return trigger(name);
    case riv::PropertyKind::ViewModel: return viewModel(name);
    case riv::PropertyKind::List: return list(name);
    case riv::PropertyKind::Image: return image(name);
    case riv::PropertyKind::Artboard: return artboard(name);
    }
    return nullptr;
}

void RiveViewModelInstance::advance()
{
    if (!m_runtime)
        return;
    for (const QPointer<RiveVMProperty> &wrapper : std::as_const(m_wrappers)) {
        if (wrapper)
            wrapper->poll();
    }
}

template <typename Wrapper>
void RiveViewModelInstance::mapValue(const QString &key, Wrapper *made)
{
    if (!made)
        return;
    connect(made, &Wrapper::valueChanged, this, [this, key, made] { copyOut(key, made); });
    copyOut(key, made);
}

void RiveViewModelInstance::buildPropsMap()
{
    if (!m_runtime)
        return;
    for (const QString &key : propertyNames()) {
        switch (m_runtime->property(key.toUtf8())->kind) {
        case riv::PropertyKind::Number: mapValue(key, number(key)); break;
        case riv::PropertyKind::Boolean: mapValue(key, boolean(key)); break;
        case riv::PropertyKind::String: mapValue(key, string(key)); break;
        case riv::PropertyKind::Colour: mapValue(key, color(key)); break;
        case riv::PropertyKind::Enum: mapValue(key, enumProperty(key)); break;
        case riv::PropertyKind::Trigger:
            trigger(key);
            m_props->insert(key, TriggerValue);
            break;
        default: break;
        }
    }
    connect(m_props, &QQmlPropertyMap::valueChanged, this, &RiveViewModelInstance::writeBack);
}

void RiveViewModelInstance::copyOut(const QString &key, RiveVMProperty *wrapper)
{
    if (m_copying)
        return;
    m_copying = true;
    if (auto *number = qobject_cast<RiveVMNumberProperty *>(wrapper))
        m_props->insert(key, number->value());
    else if (auto *boolean = qobject_cast<RiveVMBooleanProperty *>(wrapper))
        m_props->insert(key, boolean->value());
    else if (auto *string = qobject_cast<RiveVMStringProperty *>(wrapper))
        m_props->insert(key, string->value());
    else if (auto *color = qobject_cast<RiveVMColorProperty *>(wrapper))
        m_props->insert(key, color->value());
    else if (auto *enumeration = qobject_cast<RiveVMEnumProperty *>(wrapper))
        m_props->insert(key, enumeration->valueName());
    m_copying = false;
}

// The written value stays in the map as written, even where the runtime took another or refused it.
void RiveViewModelInstance::writeBack(const QString &key, const QVariant &value)
{
    RiveVMProperty *wrapper = m_wrappers.value(key);
    if (m_copying || !wrapper)
        return;
    m_copying = true;
    if (auto *number = qobject_cast<RiveVMNumberProperty *>(wrapper))
        number->setValue(value.toDouble());
    else if (auto *boolean = qobject_cast<RiveVMBooleanProperty *>(wrapper))
        boolean->setValue(value.toBool());
    else if (auto *string = qobject_cast<RiveVMStringProperty *>(wrapper))
        string->setValue(value.toString());
    else if (auto *color = qobject_cast<RiveVMColorProperty *>(wrapper))
        color->setValue(value.value<QColor>());
    else if (auto *enumeration = qobject_cast<RiveVMEnumProperty *>(wrapper))
        value.typeId() == QMetaType::QString ? enumeration->setValueName(value.toString())
                                             : enumeration->setValueIndex(value.toInt());
    m_copying = false;
}
