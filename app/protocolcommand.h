#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// A URL of the program's scheme handed over from outside: parsed, logged and delivered, acted on by
// nobody yet.
struct ProtocolCommand
{
    // The URL's host, decoded; empty when the text was no command.
    QString action;
    // The query items; a key given twice keeps its last value.
    QMap<QString, QString> params;
    // The text that was parsed.
    QString url;
};

Q_DECLARE_METATYPE(ProtocolCommand)
