#pragma once

#include "x11/x11keygrabber.h"
#include "platformhotkeymanager.h"

class X11Hotkey;

// The program's own global hotkey (region capture), held as a key grab on the X server. A
// combination that another client holds cannot be taken from it: the registration then fails and
// is reported as a conflict with suggested alternatives.
class X11HotkeyManager : public PlatformHotkeyManager
{
    Q_OBJECT

public:
    explicit X11HotkeyManager(QObject* parent = nullptr);
    ~X11HotkeyManager() override;

    bool registerHotkey(const QKeySequence& sequence) override;
    void unregisterHotkey() override;
    bool isHotkeyRegistered() const override;
    bool isSystemShortcut(const QKeySequence& sequence) override;
    // Whether another client holds the combination, so that registering it would fail.
    bool conflictsWithSystemShortcut(const QKeySequence& sequence) override;
    QStringList getConflictingApps(const QKeySequence& sequence) override;
    int normalizeModifierKey(int qtKey) const override;
    QStringList suggestAlternatives(const QKeySequence& sequence) override;
    QKeySequence suggestOptimalHotkey(const QKeySequence& sequence) override;

private slots:
    void onKeyGrabActivated();

private:
    X11KeyGrabber::GrabResult tryKeyGrab(const QKeySequence& sequence);

    X11Hotkey* m_keyGrab = nullptr;
    QKeySequence m_registeredSequence;
};
