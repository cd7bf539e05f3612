#include "globalhotkey.h"

#include "x11/x11hotkey.h"

GlobalHotkey::GlobalHotkey(QObject* parent)
    : QObject(parent)
    , m_hotkey(new X11Hotkey(this))
{
    connect(m_hotkey, &X11Hotkey::activated, this, &GlobalHotkey::activated);
}

GlobalHotkey::GlobalHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent)
    : GlobalHotkey(parent)
{
    setShortcut(shortcut, autoRegister);
}

GlobalHotkey::~GlobalHotkey() = default;

QKeySequence GlobalHotkey::shortcut() const
{
    return m_hotkey->shortcut();
}

bool GlobalHotkey::setShortcut(const QKeySequence& shortcut, bool autoRegister)
{
    return m_hotkey->setShortcut(shortcut, autoRegister);
}

bool GlobalHotkey::isRegistered() const
{
    return m_hotkey->isRegistered();
}

bool GlobalHotkey::setRegistered(bool registered)
{
    return m_hotkey->setRegistered(registered);
}
