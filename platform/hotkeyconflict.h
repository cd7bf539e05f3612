#pragma once

#include <QKeySequence>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A refused hotkey registration, as the UI reads it. The system-shortcut flag is for native code
// only and is no property.
struct HotkeyConflict
{
    Q_GADGET
    Q_PROPERTY(QKeySequence requested MEMBER requested)
    Q_PROPERTY(QString conflictingApp MEMBER conflictingApp)
    Q_PROPERTY(QStringList suggestions MEMBER suggestions)

public:
    QKeySequence requested;
    QString conflictingApp;
    // 1 when `requested` is not one of the system's own shortcuts.
    qint32 notSystemShortcut = 1;
    QStringList suggestions;
};

Q_DECLARE_METATYPE(HotkeyConflict)
