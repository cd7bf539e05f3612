#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The keys of a standard action as this platform binds them, in the portable form a Shortcut's sequences
// take, with a key of our own added where the platform lacks it. No key appears twice: two bindings of one
// key make Qt treat it as ambiguous and fire neither.
class ShortcutKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // standardKey is a QKeySequence::StandardKey (StandardKey.Redo in QML); extraKey a portable key text.
    Q_INVOKABLE QStringList standardKeys(int standardKey, const QString& extraKey = QString()) const;
};
