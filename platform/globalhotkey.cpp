#include "globalhotkey.h"

#include "x11/x11hotkey.h"

GlobalHotkey::GlobalHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent)
    : QObject(parent)
    , m_hotkey(new X11Hotkey(shortcut, false, this))
{
    connect(m_hotkey, &X11Hotkey::activated, this, &GlobalHotkey::activated);
    if (autoRegister)
        setRegistered(true);
}

GlobalHotkey::~GlobalHotkey() = default;

bool GlobalHotkey::isRegistered() const
{
    return m_hotkey->isRegistered();
}

bool GlobalHotkey::setRegistered(bool registered)
{
    return m_hotkey->setRegistered(registered);
}
