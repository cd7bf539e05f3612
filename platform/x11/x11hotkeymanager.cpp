#include "x11/x11hotkeymanager.h"

#include "keyconvention.h"
#include "x11/x11hotkey.h"
#include "logger.h"

namespace {

const QString kCategory = QStringLiteral("X11HotkeyManager");
const QString kUnknownHolder = QStringLiteral("System or unknown application");
const QString kOtherClient = QStringLiteral("another application");

QString portableText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

// A combination the Linux desktops (GNOME, KDE Plasma, Xfce, Cinnamon, MATE) or the X server keep for
// themselves, with what to offer in its place; a row without offers gets the general ones.
struct ReservedShortcut
{
    QLatin1StringView sequence;
    QLatin1StringView alternatives; // comma-separated, best first
};

constexpr ReservedShortcut kReservedShortcuts[] = {
    // Screenshots and screencasts of the desktop's own tool.
    {QLatin1StringView("Print"), QLatin1StringView("Meta+Shift+2,Meta+Shift+1,Meta+Shift+9")},
    {QLatin1StringView("Alt+Print"), QLatin1StringView("Meta+Shift+W,Meta+Shift+9")},
    {QLatin1StringView("Shift+Print"), QLatin1StringView("Meta+Shift+1,Meta+Shift+9")},
    {QLatin1StringView("Ctrl+Print"), QLatin1StringView("Meta+Shift+2,Meta+Shift+9")},
    {QLatin1StringView("Ctrl+Alt+Print"), QLatin1StringView("Meta+Shift+W,Meta+Shift+9")},
    {QLatin1StringView("Ctrl+Shift+Print"), QLatin1StringView("Meta+Shift+2,Meta+Shift+9")},
    {QLatin1StringView("Meta+Print"), QLatin1StringView("Meta+Shift+W,Meta+Shift+9")},
    {QLatin1StringView("Meta+Shift+Print"), QLatin1StringView("Meta+Shift+2,Meta+Shift+9")},
    {QLatin1StringView("Meta+Shift+S"), QLatin1StringView("Meta+Shift+2,Meta+Shift+9")},
    {QLatin1StringView("Ctrl+Alt+Shift+R"), {}},
    // The launcher, the overview and the session.
    {QLatin1StringView("Meta"), {}},
    {QLatin1StringView("Meta+A"), {}},
    {QLatin1StringView("Meta+D"), {}},
    {QLatin1StringView("Meta+E"), {}},
    {QLatin1StringView("Meta+L"), {}},
    {QLatin1StringView("Meta+S"), {}},
    {QLatin1StringView("Meta+V"), {}},
    {QLatin1StringView("Meta+Space"), {}},
    {QLatin1StringView("Alt+F1"), {}},
    {QLatin1StringView("Alt+F2"), {}},
    {QLatin1StringView("Ctrl+Esc"), {}},
    {QLatin1StringView("Ctrl+Alt+Del"), {}},
    {QLatin1StringView("Ctrl+Alt+Backspace"), {}},
    {QLatin1StringView("Ctrl+Alt+Esc"), {}},
    {QLatin1StringView("Ctrl+Alt+L"), {}},
    {QLatin1StringView("Ctrl+Alt+T"), {}},
    {QLatin1StringView("Ctrl+Alt+Tab"), {}},
    // Windows: switching, closing, moving, tiling.
    {QLatin1StringView("Alt+Tab"), {}},
    {QLatin1StringView("Alt+Shift+Tab"), {}},
    {QLatin1StringView("Alt+`"), {}},
    {QLatin1StringView("Alt+Space"), {}},
    {QLatin1StringView("Alt+F4"), {}},
    {QLatin1StringView("Alt+F7"), {}},
    {QLatin1StringView("Alt+F8"), {}},
    {QLatin1StringView("Alt+F10"), {}},
    {QLatin1StringView("Meta+Tab"), {}},
    {QLatin1StringView("Meta+Shift+Tab"), {}},
    {QLatin1StringView("Meta+H"), {}},
    {QLatin1StringView("Meta+Up"), {}},
    {QLatin1StringView("Meta+Down"), {}},
    {QLatin1StringView("Meta+Left"), {}},
    {QLatin1StringView("Meta+Right"), {}},
    // Workspaces and virtual terminals.
    {QLatin1StringView("Ctrl+Alt+Up"), {}},
    {QLatin1StringView("Ctrl+Alt+Down"), {}},
    {QLatin1StringView("Ctrl+Alt+Left"), {}},
    {QLatin1StringView("Ctrl+Alt+Right"), {}},
    {QLatin1StringView("Ctrl+Alt+Shift+Up"), {}},
    {QLatin1StringView("Ctrl+Alt+Shift+Down"), {}},
    {QLatin1StringView("Ctrl+Alt+Shift+Left"), {}},
    {QLatin1StringView("Ctrl+Alt+Shift+Right"), {}},
    {QLatin1StringView("Meta+PgUp"), {}},
    {QLatin1StringView("Meta+PgDown"), {}},
    {QLatin1StringView("Ctrl+Alt+F1"), {}},
    {QLatin1StringView("Ctrl+Alt+F2"), {}},
    {QLatin1StringView("Ctrl+Alt+F3"), {}},
    {QLatin1StringView("Ctrl+Alt+F4"), {}},
    {QLatin1StringView("Ctrl+Alt+F5"), {}},
    {QLatin1StringView("Ctrl+Alt+F6"), {}},
    {QLatin1StringView("Ctrl+Alt+F7"), {}},
    {QLatin1StringView("Ctrl+Alt+F8"), {}},
    {QLatin1StringView("Ctrl+Alt+F9"), {}},
    {QLatin1StringView("Ctrl+Alt+F10"), {}},
    {QLatin1StringView("Ctrl+Alt+F11"), {}},
    {QLatin1StringView("Ctrl+Alt+F12"), {}},
};

// Offered after a row's own, for any combination.
constexpr QLatin1StringView kGeneralAlternatives("Meta+Shift+9,Ctrl+Shift+S,Alt+Shift+S");
constexpr QLatin1StringView kFallback("Meta+Shift+9");

const ReservedShortcut* reservedShortcut(const QString& text)
{
    for (const ReservedShortcut& shortcut : kReservedShortcuts) {
        if (text == portableText(QKeySequence::fromString(shortcut.sequence, QKeySequence::PortableText)))
            return &shortcut;
    }
    return nullptr;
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
    return reservedShortcut(portableText(sequence)) != nullptr;
}

// A combination a desktop or the X server keeps, or one another client of the X server holds now.
bool X11HotkeyManager::conflictsWithSystemShortcut(const QKeySequence& sequence)
{
    if (isSystemShortcut(sequence))
        return true;
    const X11KeyCombination combination = X11KeyCombination::fromKeySequence(sequence);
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

// The row's own offers, the combination with Ctrl or Alt in place of Super, then the general ones;
// none that a desktop keeps, and never the combination itself.
QStringList X11HotkeyManager::suggestAlternatives(const QKeySequence& sequence)
{
    const QString text = portableText(sequence);
    QStringList suggestions;
    if (const ReservedShortcut* reserved = reservedShortcut(text); reserved && !reserved->alternatives.isEmpty())
        suggestions << QString(reserved->alternatives).split(QLatin1Char(','));
    if (text.startsWith(QLatin1String("Meta+"))) {
        suggestions << QString(text).replace(QLatin1String("Meta"), QLatin1String("Ctrl"))
                    << QString(text).replace(QLatin1String("Meta"), QLatin1String("Alt"));
    }
    suggestions << QString(kGeneralAlternatives).split(QLatin1Char(','));
    suggestions.removeIf([&text](const QString& suggestion) { return suggestion == text || reservedShortcut(suggestion); });
    suggestions.removeDuplicates();
    return suggestions;
}

QKeySequence X11HotkeyManager::suggestOptimalHotkey(const QKeySequence& sequence)
{
    if (!isSystemShortcut(sequence))
        return sequence;
    const QStringList alternatives = suggestAlternatives(sequence);
    return QKeySequence::fromString(alternatives.isEmpty() ? QString(kFallback) : alternatives.first(), QKeySequence::PortableText);
}

void X11HotkeyManager::onKeyGrabActivated()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Hotkey grab activated: %1").arg(portableText(m_registeredSequence)));
    emit hotkeyActivated();
}

X11KeyGrabber::GrabResult X11HotkeyManager::tryKeyGrab(const QKeySequence& sequence)
{
    auto* hotkey = new X11Hotkey(sequence, true, this);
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
