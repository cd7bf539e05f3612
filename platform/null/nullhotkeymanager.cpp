/*
 * Refuses each registration with a logged warning and answers the remaining questions with neutral
 * values. Nothing is stored on a registration, so there is nothing to unregister and
 * isHotkeyRegistered() stays false.
 */
#include "null/nullhotkeymanager.h"

#include "logger.h"

namespace {
const QString kCategory = QStringLiteral("NullHotkeyManager");
}

NullHotkeyManager::NullHotkeyManager(const QString& reason, QObject* parent)
    : PlatformHotkeyManager(parent)
    , m_reason(reason)
{
}

QString NullHotkeyManager::unavailableReason() const
{
    return m_reason;
}

bool NullHotkeyManager::registerHotkey(const QKeySequence& sequence)
{
    KLOG_WARN(kCategory, QStringLiteral("Cannot register %1: %2").arg(sequence.toString(), m_reason));
    return false;
}

void NullHotkeyManager::unregisterHotkey() {}

bool NullHotkeyManager::isHotkeyRegistered() const
{
    return false;
}

bool NullHotkeyManager::isSystemShortcut(const QKeySequence&)
{
    return false;
}

bool NullHotkeyManager::conflictsWithSystemShortcut(const QKeySequence&)
{
    return false;
}

QStringList NullHotkeyManager::getConflictingApps(const QKeySequence&)
{
    return {};
}

int NullHotkeyManager::normalizeModifierKey(int qtKey) const
{
    // The key comes back as it was given, with no mapping between modifiers.
    return qtKey;
}

QStringList NullHotkeyManager::suggestAlternatives(const QKeySequence&)
{
    return {};
}

QKeySequence NullHotkeyManager::suggestOptimalHotkey(const QKeySequence& sequence)
{
    // Returning the input is no promise that it works: registerHotkey() refuses this sequence like
    // any other.
    return sequence;
}
