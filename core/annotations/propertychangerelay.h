#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Reports a change of any of the named properties of an object: a property "name" changes when the
// object emits its signal "nameChanged", found through its meta-object. A name without such a signal
// is passed over. The connections go with the object when it is destroyed.
class PropertyChangeRelay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    Q_PROPERTY(QStringList propertyNames READ propertyNames WRITE setPropertyNames NOTIFY propertyNamesChanged
                   FINAL)
    // The names whose change is reported, in the order given.
    Q_PROPERTY(QStringList connectedNames READ connectedNames NOTIFY connectedNamesChanged FINAL)

public:
    explicit PropertyChangeRelay(QObject* parent = nullptr);

    QObject* target() const;
    void setTarget(QObject* target);
    QStringList propertyNames() const { return m_propertyNames; }
    void setPropertyNames(const QStringList& names);
    QStringList connectedNames() const { return m_connectedNames; }

signals:
    void targetChanged();
    void propertyNamesChanged();
    void connectedNamesChanged();
    void propertyChanged(const QString& name);

private slots:
    void relaySignal();

private:
    void reconnect();

    QPointer<QObject> m_target;
    QStringList m_propertyNames;
    QStringList m_connectedNames;
    QList<QMetaObject::Connection> m_connections;
    // The names reported for each signal's index.
    QHash<int, QStringList> m_namesBySignal;
};
