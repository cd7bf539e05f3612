#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>

#include "privatesessionbus.h"

// Stands in for the desktop's file manager: offers the FileManager1 service on the bus at an address,
// through a connection of its own, from publish() until it is destroyed.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FakeFileManager(const QString& busAddress)
        : m_bus(QDBusConnection::connectToBus(busAddress, connectionName()))
    {
    }

    ~FakeFileManager() override
    {
        m_bus.unregisterService(serviceName());
        QDBusConnection::disconnectFromBus(connectionName());
    }

    bool publish()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                    QDBusConnection::ExportAllSlots)
               && m_bus.registerService(serviceName());
    }

    static QString serviceName() { return QStringLiteral("org.freedesktop.FileManager1"); }

    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId)
        shown.append(uris);
    }

private:
    static QString connectionName() { return QStringLiteral("fake-file-manager"); }

    QDBusConnection m_bus;
};
