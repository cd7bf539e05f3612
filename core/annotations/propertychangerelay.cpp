/*
 * Forwards the change signals of a watched object as one propertyChanged signal carrying the
 * property's name. Changing the target or the names rebuilds the connections in reconnect, which
 * maps each signal index to its names. relaySignal then looks up the index of the signal that
 * called it.
 */
#include "propertychangerelay.h"

#include <QMetaProperty>

PropertyChangeRelay::PropertyChangeRelay(QObject* parent)
    : QObject(parent)
{
}

QObject* PropertyChangeRelay::target() const
{
    return m_target;
}

void PropertyChangeRelay::setTarget(QObject* target)
{
    if (m_target == target)
        return;
    if (m_target)
        disconnect(m_target, &QObject::destroyed, this, nullptr);
    m_target = target;
    // When destroyed is emitted the QPointer is already null, so reconnect drops the old entries
    // and target() reads null in targetChanged handlers.
    if (target)
        connect(target, &QObject::destroyed, this, [this] {
            reconnect();
            emit targetChanged();
        });
    // Runs before targetChanged, so listeners already see the connectedNames of the new target.
    reconnect();
    emit targetChanged();
}

void PropertyChangeRelay::setPropertyNames(const QStringList& names)
{
    if (m_propertyNames == names)
        return;
    m_propertyNames = names;
    reconnect();
    emit propertyNamesChanged();
}

namespace {

int changeSignalIndex(const QMetaObject* meta, const QString& name)
{
    const QByteArray signalName = name.toLatin1() + "Changed";
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Matches by name alone, so a signal counts whether or not it carries the new value;
        // relaySignal takes no arguments.
        if (method.methodType() == QMetaMethod::Signal && method.name() == signalName)
            return i;
    }
    return -1;
}

}

void PropertyChangeRelay::reconnect()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_namesBySignal.clear();
    QStringList connected;
    if (m_target) {
        const QMetaObject* meta = m_target->metaObject();
        const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSlot("relaySignal()"));
        for (const QString& name : std::as_const(m_propertyNames)) {
            const int index = changeSignalIndex(meta, name);
            // Unknown names and repeats are skipped, so each change is reported once per name.
            if (index < 0 || connected.contains(name))
                continue;
            if (!m_namesBySignal.contains(index))
                m_connections.append(connect(m_target.data(), meta->method(index), this, relay));
            m_namesBySignal[index].append(name);
            connected.append(name);
        }
    }
    // A new target with the same usable names is rewired without this signal.
    if (connected != m_connectedNames) {
        m_connectedNames = connected;
        emit connectedNamesChanged();
    }
}

void PropertyChangeRelay::relaySignal()
{
    if (sender() != m_target)
        return;
    // A copy, because a propertyChanged handler may change the target or names and so rebuild the
    // hash during the loop.
    const QStringList names = m_namesBySignal.value(senderSignalIndex());
    for (const QString& name : names)
        emit propertyChanged(name);
}
