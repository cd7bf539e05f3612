/*
 * Looks up runtime properties by name, hands out cached wrapper objects for them, and mirrors the
 * plain values in a QML property map. A write to the map goes through writeBack to the property's
 * wrapper; a change in the runtime travels at the next advance() through the wrapper's poll, or
 * straight through copyOut where no wrapper exists. The flag m_copying keeps the two directions
 * from answering each other. The index by name ties lookups, map and wrappers to the first
 * property of a name, and the seen revision lets advance() skip what did not change.
 */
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

#include <type_traits>

namespace {

// The fixed text the map shows for a trigger, which mappedValue returns without reading the
// runtime.
const QString TriggerValue = QStringLiteral("<trigger>");

// The wrappers whose values the map shows.
template <typename Wrapper>
constexpr bool IsMapped = std::is_same_v<Wrapper, RiveVMNumberProperty>
    || std::is_same_v<Wrapper, RiveVMBooleanProperty> || std::is_same_v<Wrapper, RiveVMStringProperty>
    || std::is_same_v<Wrapper, RiveVMColorProperty> || std::is_same_v<Wrapper, RiveVMEnumProperty>;

// Names the map refuses, as they would hide its own members; a filling in one step stops at the first of them.
bool mapRefuses(const QString &key)
{
    static const QStringList refused{ QStringLiteral("keys"), QStringLiteral("valueChanged"), QStringLiteral("QObject"),
                                      QStringLiteral("destroyed"), QStringLiteral("deleteLater") };
    return refused.contains(key);
}

} // namespace

RiveViewModelInstance::RiveViewModelInstance(std::shared_ptr<riv::ViewModelInstance> runtime, QObject *parent)
    : RiveViewModelInstance(std::move(runtime), nullptr, nullptr, parent)
{
}

// The seen revision starts at the runtime's present one, so the first advance() reports only later
// changes. A null runtime is allowed: the name index then stays empty, and every lookup that
// depends on it fails.
RiveViewModelInstance::RiveViewModelInstance(std::shared_ptr<riv::ViewModelInstance> runtime,
                                             riv::Factory *factory, const riv::File *file, QObject *parent)
    : QObject(parent)
    , m_runtime(std::move(runtime))
    , m_factory(factory)
    , m_file(file)
    , m_seenRevision(m_runtime ? m_runtime->revision() : 0)
    , m_props(new QQmlPropertyMap(this))
{
    if (m_runtime) {
        const QList<riv::Property> &properties = m_runtime->viewModel().properties;
        m_indexByName.reserve(properties.size());
        // Backwards, because a later insert replaces an earlier one: for the names a, b, a the key
        // a is set to 2 first and ends at 0, the first property of that name.
        for (qsizetype i = properties.size() - 1; i >= 0; --i)
            m_indexByName.insert(QString::fromUtf8(properties.at(i).name), i);
    }
}

QQmlPropertyMap *RiveViewModelInstance::props()
{
    if (!m_propsFilled) {
        // The fill happens once, even when it finds no runtime. Until this flag is set copyOut
        // does nothing, as the fill reads the current values anyway.
        m_propsFilled = true;
        buildPropsMap();
    }
    return m_props;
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

// The kind is a riv::PropertyKind passed as an int, and must be the one that fits Wrapper. The
// extra arguments go to the constructor between the runtime and the parent.
template <typename Wrapper, typename... Extra>
Wrapper *RiveViewModelInstance::wrapper(const QString &name, int kind, Extra... extra)
{
    // The cast fails both for a wrapper that has been deleted, whose QPointer reads null, and for
    // one of another kind. The first is made anew below; the second ends at the kind test with
    // null.
    if (auto *cached = qobject_cast<Wrapper *>(m_wrappers.value(name).data()))
        return cached;
    const qsizetype index = indexOf(name);
    // The negative index has to be tested first: it also stands for a null runtime, which the
    // second half would dereference.
    if (index < 0 || int(m_runtime->viewModel().properties.at(index).kind) != kind)
        return nullptr;
    auto *made = new Wrapper(name, index, m_runtime.get(), extra..., this);
    m_wrappers.insert(name, made);
    // Only these two kinds hold further instances. advance() visits them on every call, so they
    // are kept apart from the hash of all wrappers.
    if constexpr (std::is_same_v<Wrapper, RiveVMNestedProperty> || std::is_same_v<Wrapper, RiveVMListProperty>)
        m_holders.append(made);
    // What is written through a wrapper shows in the map at once.
    if constexpr (IsMapped<Wrapper>)
        connect(made, &Wrapper::valueChanged, this, [this, name, index] { copyOut(name, index); });
    return made;
}

qsizetype RiveViewModelInstance::indexOf(const QString &name) const
{
    // A name with "/" would reach into a nested instance.
    if (!m_runtime || name.isEmpty() || name.contains(QLatin1Char('/')))
        return -1;
    // Names are unique keys here, so a second property with the same name cannot be reached
    // through its name.
    return m_indexByName.value(name, -1);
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
    // A cached wrapper is returned whatever its kind. Otherwise the typed getters make it, so that
    // it is cached and connected in the same way as one asked for by kind.
    if (RiveVMProperty *cached = m_wrappers.value(name))
        return cached;
    const qsizetype index = indexOf(name);
    if (index < 0)
        return nullptr;
    switch (m_runtime->viewModel().properties.at(index).kind) {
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
    // Reached for a kind that has no case above.
    return nullptr;
}

// Works in two passes: first the properties of this instance whose revision moved, then the
// instances held by nested and list wrappers.
void RiveViewModelInstance::advance()
{
    if (!m_runtime)
        return;
    const quint64 revision = m_runtime->revision();
    if (revision != m_seenRevision) {
        // The old mark is kept for the comparison and the new one stored before any slot runs. If
        // a slot raises the runtime's revision during the loop, the next call therefore still sees
        // a difference.
        const quint64 seen = m_seenRevision;
        m_seenRevision = revision;
        const QList<riv::Property> &properties = m_runtime->viewModel().properties;
        for (qsizetype i = 0; i < properties.size(); ++i) {
            // With 7 seen and the runtime now at 9, properties stamped 8 or 9 are handled and
            // those at 7 or below are skipped.
            if (m_runtime->revisionAt(i) <= seen)
                continue;
            // A wrapper tells the map itself, when its value is not the one it last saw or wrote.
            const QString key = QString::fromUtf8(properties.at(i).name);
            // The index is compared because names can repeat. For the names a, b, a the property
            // at 2 finds the wrapper of 0; it goes to copyOut instead, which drops it since the
            // key a belongs to 0.
            if (RiveVMProperty *made = m_wrappers.value(key); made && made->index() == i)
                made->poll();
            else
                copyOut(key, i);
        }
    }
    // Outside the revision test, since a held instance compares its own runtime's revision with
    // its own mark. A holder deleted meanwhile reads null and is passed over.
    for (const QPointer<RiveVMProperty> &holder : std::as_const(m_holders)) {
        if (holder)
            holder->advanceHeld();
    }
}

// Needs a runtime and an index within its properties; the callers see to both.
bool RiveViewModelInstance::isMapped(qsizetype index) const
{
    switch (m_runtime->viewModel().properties.at(index).kind) {
    case riv::PropertyKind::Number:
    case riv::PropertyKind::Boolean:
    case riv::PropertyKind::String:
    case riv::PropertyKind::Colour:
    case riv::PropertyKind::Enum:
    case riv::PropertyKind::Trigger:
        return true;
    default:
        return false;
    }
}

void RiveViewModelInstance::buildPropsMap()
{
    if (!m_runtime)
        return;
    // Each new key rebuilds the map's meta-object: one step for all of them. The first property of a name has it.
    QVariantHash values;
    for (auto it = m_indexByName.cbegin(); it != m_indexByName.cend(); ++it) {
        if (!isMapped(it.value()))
            continue;
        // A refused name is inserted by itself, so that it cannot stop the common insert below and
        // cost the other keys their place.
        if (mapRefuses(it.key()))
            m_props->insert(it.key(), mappedValue(it.value())); // refused with Qt's warning
        else
            values.insert(it.key(), mappedValue(it.value()));
    }
    m_props->insert(values);
    // Connected once, after the fill. Qt raises this signal for values written from QML, not for
    // those put in with insert().
    connect(m_props, &QQmlPropertyMap::valueChanged, this, &RiveViewModelInstance::writeBack);
}

// Gives the form QML sees: an enum as its name, a colour as a QColor. A missing value becomes an
// invalid QVariant, and an enum index outside the names an empty string.
QVariant RiveViewModelInstance::mappedValue(qsizetype index) const
{
    const riv::Property &property = m_runtime->viewModel().properties.at(index);
    if (property.kind == riv::PropertyKind::Trigger)
        return TriggerValue;
    const riv::Value *value = m_runtime->valueAt(index);
    if (!value)
        return {};
    switch (property.kind) {
    case riv::PropertyKind::Number: return double(value->number);
    case riv::PropertyKind::Boolean: return value->boolean;
    case riv::PropertyKind::String: return QString::fromUtf8(value->text);
    case riv::PropertyKind::Colour: return RiveVMColorProperty::toColor(value->colour);
    case riv::PropertyKind::Enum: return RiveVMEnumProperty::valueNames(m_runtime.get(), index).value(value->index);
    default: return {};
    }
}

// Called when a wrapper reports a change and by advance() for a property without a wrapper. It
// passes over keys the map does not hold for this very index, and triggers, whose text is
// constant.
void RiveViewModelInstance::copyOut(const QString &key, qsizetype index)
{
    if (!m_propsFilled || m_copying || !isMapped(index) || m_indexByName.value(key, -1) != index || mapRefuses(key)
        || m_runtime->viewModel().properties.at(index).kind == riv::PropertyKind::Trigger)
        return;
    // While the flag is up, writeBack and a further copyOut return at once.
    m_copying = true;
    m_props->insert(key, mappedValue(index));
    m_copying = false;
}

// The written value stays in the map as written, even where the runtime took another or refused it.
void RiveViewModelInstance::writeBack(const QString &key, const QVariant &value)
{
    if (m_copying)
        return;
    // This makes the wrapper if nobody has asked for it yet, so a write through the map takes the
    // same path as one through the wrapper. A key that leads to no property ends here.
    RiveVMProperty *wrapper = property(key);
    if (!wrapper)
        return;
    // The wrapper's valueChanged arrives in copyOut during the write. Without the flag it would
    // replace the written value by the runtime's form: the text "3" written to a number would turn
    // into 3 in the map.
    m_copying = true;
    // The wrapper's type picks the conversion. An enum takes text as a value name and anything
    // else as an index, so 2 selects the value at index 2.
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
