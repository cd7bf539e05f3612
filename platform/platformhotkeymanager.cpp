/*
 * Names a key from its key code alone; scan code and modifiers are ignored.
 */
#include "platformhotkeymanager.h"

#include "keysequencetext.h"

QString PlatformHotkeyManager::keyToDisplayText(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(nativeScanCode)
    Q_UNUSED(modifiers)
    return KeySequenceText::keyName(key);
}
