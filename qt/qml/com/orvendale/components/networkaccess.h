#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The program's one rule for outside addresses, offered to the UI: HTTPS, or plain HTTP to this computer.
// The UI checks addresses that come from outside (a catalogue's links and media) before it opens or
// fetches them.
class NetworkAccess : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE bool isPermitted(const QString& address) const;
};
