/*
 * Reads the desktop's appearance settings over D-Bus once at construction, then keeps them current
 * from the portal's SettingChanged signal. Both paths end in setScheme() and setReducedMotion(),
 * which store and signal a value only when it differs. The dark flag is derived from the scheme
 * or, where that states no preference, from the application palette, so it is recomputed when
 * either changes. The constructor subscribes before it reads, so a change that falls between the
 * two still arrives as a signal.
 */
#include "linux/systemcolorscheme.h"

#include "logger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kCategory = QStringLiteral("SystemColorScheme");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kSchemeKey = QStringLiteral("color-scheme");
// 0 no preference, 1 reduced motion.
const QString kMotionKey = QStringLiteral("reduced-motion");
// The older GNOME setting, all a portal without the key above offers; false reduces motion.
const QString kGnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");
// Start-up waits this long for the portal at most.
constexpr int kReadTimeoutMs = 500;

// Read() wraps the value in a second variant; SettingChanged does not.
QVariant unwrapped(QVariant value)
{
    // A loop, so that a value wrapped twice, once or not at all comes out the same: 1 inside two
    // variants and a bare 1 both yield 1.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// 1 gives PreferDark; 3, or a value that does not convert to a number, becomes NoPreference and so
// leaves the decision to the palette.
int schemeFrom(const QVariant& value)
{
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme > SystemColorScheme::PreferLight)
        return SystemColorScheme::NoPreference;
    return static_cast<int>(scheme);
}

}

SystemColorScheme::SystemColorScheme(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // A failed subscription is only logged: the settings are still read once below, but later
        // changes in the portal go unnoticed.
        if (!bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                         SLOT(onSettingChanged(QDBusMessage))))
            KLOG_WARN(kCategory, QStringLiteral("Cannot follow the desktop's colour scheme: %1").arg(bus.lastError().message()));
        readSettings();
    }
    // Installed with or without a session bus, since without one the palette alone decides.
    qApp->installEventFilter(this);
    // setScheme() returns early when the scheme read equals the initial NoPreference, so the
    // palette has to be evaluated here at least once.
    updateIsDark();
}

int SystemColorScheme::colorScheme() const
{
    return m_scheme;
}

bool SystemColorScheme::isDark() const
{
    return m_isDark;
}

bool SystemColorScheme::reducedMotion() const
{
    return m_reducedMotion;
}

bool SystemColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        updateIsDark();
    return QObject::eventFilter(watched, event);
}

void SystemColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries group, key and value; a message of another shape is dropped, which keeps
    // the at() calls below in range.
    if (arguments.size() != 3)
        return;
    const QString group = arguments.at(0).toString();
    const QString key = arguments.at(1).toString();
    // The GNOME key counts only until the newer motion key has turned up, in a read or in a
    // signal. Otherwise the two sources would overwrite each other.
    if (group == kGroup)
        applySetting(key, unwrapped(arguments.at(2)));
    else if (group == kGnomeGroup && key == kAnimationsKey && !m_hasMotionKey)
        setReducedMotion(!unwrapped(arguments.at(2)).toBool());
}

// Each read blocks, so the first one that returns false ends the sequence: a portal that hangs
// costs 500 ms, not 1500. A setting the portal merely lacks returns true with an invalid value,
// and the next one is still tried.
void SystemColorScheme::readSettings()
{
    QVariant value;
    if (!readSetting(kGroup, kSchemeKey, value))
        return;
    if (value.isValid())
        applySetting(kSchemeKey, value);
    if (!readSetting(kGroup, kMotionKey, value))
        return;
    if (value.isValid()) {
        applySetting(kMotionKey, value);
        return;
    }
    if (readSetting(kGnomeGroup, kAnimationsKey, value) && value.isValid())
        setReducedMotion(!value.toBool());
}

// False when the portal does not answer; a setting it does not have leaves the value invalid.
bool SystemColorScheme::readSetting(const QString& group, const QString& key, QVariant& value)
{
    // The caller reuses one variable for several reads, so an earlier setting's value must not
    // survive a read that finds nothing.
    value = QVariant();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kReadTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        value = unwrapped(reply.arguments().constFirst());
        return true;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("No portal setting %1 %2 (%3)").arg(group, key, reply.errorName()));
    // Without a portal a further read would wait as long again.
    return reply.errorName() == QLatin1String("org.freedesktop.portal.Error.NotFound");
}

void SystemColorScheme::applySetting(const QString& key, const QVariant& value)
{
    if (key == kSchemeKey)
        setScheme(schemeFrom(value));
    else if (key == kMotionKey) {
        // Set even when the value is 0: the presence of the key, not its value, rules out the
        // GNOME setting.
        m_hasMotionKey = true;
        setReducedMotion(value.toUInt() == 1);
    }
}

void SystemColorScheme::setScheme(int scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit colorSchemeChanged();
    updateIsDark();
}

void SystemColorScheme::setReducedMotion(bool reduced)
{
    if (reduced == m_reducedMotion)
        return;
    m_reducedMotion = reduced;
    emit reducedMotionChanged();
}

void SystemColorScheme::updateIsDark()
{
    bool dark = m_scheme == PreferDark;
    // A stated preference wins over the palette: PreferLight gives false even under a dark one.
    if (m_scheme == NoPreference)
        dark = QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    emit isDarkChanged();
}
