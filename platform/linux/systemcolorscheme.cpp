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
const QString kKey = QStringLiteral("color-scheme");
// Start-up waits this long for the portal at most.
constexpr int kReadTimeoutMs = 500;

// Read() wraps the value in a second variant; SettingChanged does not.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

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
        if (!bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                         SLOT(onSettingChanged(QDBusMessage))))
            KLOG_WARN(kCategory, QStringLiteral("Cannot follow the desktop's colour scheme: %1").arg(bus.lastError().message()));
        readScheme();
    }
    qApp->installEventFilter(this);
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

bool SystemColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        updateIsDark();
    return QObject::eventFilter(watched, event);
}

void SystemColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == kGroup && arguments.at(1).toString() == kKey)
        setScheme(schemeFrom(unwrapped(arguments.at(2))));
}

void SystemColorScheme::readScheme()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("No appearance portal (%1)").arg(reply.errorName()));
        return;
    }
    setScheme(schemeFrom(unwrapped(reply.arguments().constFirst())));
}

void SystemColorScheme::setScheme(int scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit colorSchemeChanged();
    updateIsDark();
}

void SystemColorScheme::updateIsDark()
{
    bool dark = m_scheme == PreferDark;
    if (m_scheme == NoPreference)
        dark = QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    emit isDarkChanged();
}
