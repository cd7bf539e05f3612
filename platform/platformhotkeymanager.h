#pragma once

#include "hotkeyconflict.h"

#include <QKeySequence>
#include <QObject>
#include <QStringList>

// One global hotkey of the program, registered with the system, and the questions the hotkey
// editor asks about combinations.
class PlatformHotkeyManager : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PlatformHotkeyManager() override = default;

    virtual bool registerHotkey(const QKeySequence& sequence) = 0;
    virtual void unregisterHotkey() = 0;
    virtual bool isHotkeyRegistered() const = 0;
    virtual bool isSystemShortcut(const QKeySequence& sequence) = 0;
    virtual bool conflictsWithSystemShortcut(const QKeySequence& sequence) = 0;
    virtual QStringList getConflictingApps(const QKeySequence& sequence) = 0;
    // Maps a key code of the platform's key events to the program's naming of Ctrl and Meta.
    virtual int normalizeModifierKey(int qtKey) const = 0;
    // The text of one key in a hotkey; empty when the key cannot be part of one.
    virtual QString keyToDisplayText(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers);
    virtual QStringList suggestAlternatives(const QKeySequence& sequence) = 0;
    virtual QKeySequence suggestOptimalHotkey(const QKeySequence& sequence) = 0;
    // Why no hotkey can be registered in this session, in a user's words; empty where they can.
    virtual QString unavailableReason() const { return {}; }

signals:
    void hotkeyActivated();
    void hotkeyConflict(HotkeyConflict conflict);
};
