#pragma once

#include "platformhotkeymanager.h"

#include <QString>

// The hotkey manager of a session where the program cannot grab keys: registering fails with the
// reason, no combination conflicts with anything, and nothing is suggested.
class NullHotkeyManager : public PlatformHotkeyManager
{
    Q_OBJECT

public:
    explicit NullHotkeyManager(const QString& reason, QObject* parent = nullptr);

    bool registerHotkey(const QKeySequence& sequence) override;
    void unregisterHotkey() override;
    bool isHotkeyRegistered() const override;
    bool isSystemShortcut(const QKeySequence& sequence) override;
    bool conflictsWithSystemShortcut(const QKeySequence& sequence) override;
    QStringList getConflictingApps(const QKeySequence& sequence) override;
    int normalizeModifierKey(int qtKey) const override;
    QStringList suggestAlternatives(const QKeySequence& sequence) override;
    QKeySequence suggestOptimalHotkey(const QKeySequence& sequence) override;
    QString unavailableReason() const override;

private:
    QString m_reason;
};
