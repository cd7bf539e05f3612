#include "x11/x11hotkeymanager.h"

#include "hotkeydef.h"
#include "keyconvention.h"
#include "x11/x11hotkey.h"
#include "logger.h"

#include <array>

namespace {

const QString kCategory = QStringLiteral("X11HotkeyManager");
const QString kUnknownHolder = QStringLiteral("System or unknown application");
const QString kOtherClient = QStringLiteral("another application");

constexpr std::array<QLatin1StringView, 12> kSystemShortcuts{
    QLatin1StringView("Meta+Shift+3"), QLatin1StringView("Meta+Shift+4"), QLatin1StringView("Meta+Shift+5"),
    QLatin1StringView("Meta+Space"),   QLatin1StringView("Meta+Tab"),     QLatin1StringView("Meta+Shift+Tab"),
    QLatin1StringView("Meta+H"),       QLatin1StringView("Meta+Alt+H"),   QLatin1StringView("Meta+Q"),
    QLatin1StringView("Meta+W"),       QLatin1StringView("Meta+Alt+Esc"), QLatin1StringView("Meta+Ctrl+Q"),
};

QString portableText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

}

X11HotkeyManager::X11HotkeyManager(QObject* parent)
    : PlatformHotkeyManager(parent)
{
}

X11HotkeyManager::~X11HotkeyManager()
{
    unregisterHotkey();
}

bool X11HotkeyManager::registerHotkey(const QKeySequence& sequence)
{
    unregisterHotkey();
    m_registeredSequence = sequence;
    const X11KeyGrabber::GrabResult result = tryKeyGrab(sequence);
    if (result == X11KeyGrabber::GrabResult::Grabbed) {
        KLOG_INFO(kCategory, QStringLiteral("Registered hotkey using an X11 key grab: %1").arg(portableText(sequence)));
        return true;
    }
    KLOG_ERROR(kCategory, QStringLiteral("Failed to register hotkey: %1").arg(portableText(sequence)));
    HotkeyConflict conflict;
    conflict.requested = sequence;
    conflict.conflictingApp = result == X11KeyGrabber::GrabResult::HeldByAnotherClient ? kOtherClient : kUnknownHolder;
    conflict.notSystemShortcut = isSystemShortcut(sequence) ? 0 : 1;
    conflict.suggestions = suggestAlternatives(sequence);
    emit hotkeyConflict(conflict);
    return false;
}

void X11HotkeyManager::unregisterHotkey()
{
    if (!m_registeredSequence.isEmpty() || m_keyGrab != nullptr) {
        QString grab = QStringLiteral("none");
        if (m_keyGrab != nullptr)
            grab = m_keyGrab->isRegistered() ? QStringLiteral("registered") : QStringLiteral("stale");
        KLOG_INFO(kCategory,
                  QStringLiteral("Unregistering hotkey '%1' (grab=%2)").arg(portableText(m_registeredSequence), grab));
    }
    if (m_keyGrab != nullptr) {
        m_keyGrab->setRegistered(false);
        delete m_keyGrab;
        m_keyGrab = nullptr;
    }
    m_registeredSequence = QKeySequence();
}

bool X11HotkeyManager::isHotkeyRegistered() const
{
    return m_keyGrab != nullptr && m_keyGrab->isRegistered();
}

bool X11HotkeyManager::isSystemShortcut(const QKeySequence& sequence)
{
    const QString text = portableText(sequence);
    for (const QLatin1StringView shortcut : kSystemShortcuts) {
        if (text == shortcut)
            return true;
    }
    return false;
}

bool X11HotkeyManager::conflictsWithSystemShortcut(const QKeySequence& sequence)
{
    const X11KeyCombination combination =
        X11KeyCombination::fromKeySequence(qhotkeySequence(portableText(sequence)));
    X11KeyGrabber* grabber = X11KeyGrabber::instance();
    if (!combination.isValid() || grabber == nullptr)
        return false;
    if (!grabber->isHeldByAnotherClient(combination))
        return false;
    KLOG_INFO(kCategory, QStringLiteral("Hotkey %1 is held by another application").arg(portableText(sequence)));
    return true;
}

QStringList X11HotkeyManager::getConflictingApps(const QKeySequence& sequence)
{
    Q_UNUSED(sequence)
    return {kUnknownHolder};
}

int X11HotkeyManager::normalizeModifierKey(int qtKey) const
{
    // Key events name the keys as Qt does on this platform; the program names the Command key Meta.
    const bool swapped = KeyConvention::commandModifier() == Qt::ControlModifier;
    if (swapped && qtKey == Qt::Key_Control)
        return Qt::Key_Meta;
    if (swapped && qtKey == Qt::Key_Meta)
        return Qt::Key_Control;
    return qtKey;
}

QStringList X11HotkeyManager::suggestAlternatives(const QKeySequence& sequence)
{
    const QString text = portableText(sequence);
    QStringList suggestions;
    if (text == QLatin1String("Meta+Shift+4"))
        suggestions << QStringLiteral("Meta+Shift+5") << QStringLiteral("Meta+Shift+3") << QStringLiteral("Meta+Shift+9");
    else if (text == QLatin1String("Meta+Shift+3"))
        suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Meta+Shift+5") << QStringLiteral("Ctrl+Shift+4");
    else if (text == QLatin1String("Meta+Shift+5"))
        suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Meta+Shift+8") << QStringLiteral("Ctrl+Shift+5");
    if (text.contains(QLatin1String("Meta"))) {
        suggestions << QString(text).replace(QLatin1String("Meta"), QLatin1String("Ctrl"))
                    << QString(text).replace(QLatin1String("Meta"), QLatin1String("Alt"));
    }
    suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Ctrl+Shift+S") << QStringLiteral("Alt+Shift+S");
    suggestions.removeDuplicates();
    suggestions.removeAll(text);
    return suggestions;
}

QKeySequence X11HotkeyManager::suggestOptimalHotkey(const QKeySequence& sequence)
{
    if (!isSystemShortcut(sequence))
        return sequence;
    const QString fallback = QStringLiteral("Meta+Shift+9");
    if (portableText(sequence) == QLatin1String("Meta+Shift+4"))
        return QKeySequence::fromString(fallback, QKeySequence::NativeText);
    const QStringList alternatives = suggestAlternatives(sequence);
    return QKeySequence::fromString(alternatives.isEmpty() ? fallback : alternatives.first(), QKeySequence::NativeText);
}

void X11HotkeyManager::onKeyGrabActivated()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Hotkey grab activated: %1").arg(portableText(m_registeredSequence)));
    emit hotkeyActivated();
}

X11KeyGrabber::GrabResult X11HotkeyManager::tryKeyGrab(const QKeySequence& sequence)
{
    auto* hotkey = new X11Hotkey(qhotkeySequence(portableText(sequence)), true, this);
    delete m_keyGrab;
    m_keyGrab = hotkey;
    if (hotkey->isRegistered()) {
        connect(hotkey, &X11Hotkey::activated, this, &X11HotkeyManager::onKeyGrabActivated);
        return X11KeyGrabber::GrabResult::Grabbed;
    }
    const X11KeyGrabber::GrabResult failure = hotkey->lastResult();
    delete hotkey;
    m_keyGrab = nullptr;
    return failure;
}
