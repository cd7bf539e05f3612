/*
 * Hands usage data to an analytics client and lets it through only while two atomic flags agree:
 * one for the user's choice and one for a started client. The constructor just reads the stored
 * choice; enable() configures and starts the client, so data recorded before that call is dropped
 * even when the choice is on. The recording methods read the flags without a lock, while enable(),
 * disable() and the session methods also take the mutex, which keeps starting, switching and
 * session changes from overlapping.
 */
#include "countlyanalyticsservice.h"

#include "analyticshttptransport.h"
#include "buildconfig.h"
#include "buildinfo.h"
#include "logger.h"
#include "machineidentifier.h"
#include "pathredaction.h"
#include "settingsfileformat.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>

namespace {

const QString kCategory = QStringLiteral("Analytics");
const QString kEnabledKey = QStringLiteral("analytics/enabled");
// The standard HTTPS port, given to start() whatever the address is; the HTTP transport gets the
// full address instead.
constexpr int kServerPort = 443;

// An empty key decides the answer before the address is parsed, so a build that sets only one of
// the two counts as not configured.
bool permitsSending(const QString& applicationKey, const QString& serverAddress)
{
    return !applicationKey.isEmpty() && AnalyticsHttpTransport::isPermittedServer(QUrl(serverAddress));
}

}

CountlyAnalyticsService::CountlyAnalyticsService(const QString& applicationKey, const QString& serverAddress,
                                                 const QString& salt, const QString& deviceId, QObject* parent,
                                                 std::chrono::milliseconds updateInterval,
                                                 std::chrono::milliseconds requestTimeout)
    : AnalyticsService(parent)
    , m_applicationKey(applicationKey)
    , m_serverAddress(serverAddress)
    , m_salt(salt)
    , m_deviceId(deviceId)
    , m_updateInterval(updateInterval)
    , m_requestTimeout(requestTimeout)
    , m_configured(permitsSending(applicationKey, serverAddress))
    , m_settings(SettingsFileFormat::format(), QSettings::UserScope, QStringLiteral("orvendale"),
                 QStringLiteral("kestrelio"))
{
    // A machine with no stored choice counts as enabled. The flag can therefore be true while the
    // client has not been started.
    m_enabled = m_settings.value(kEnabledKey, true).toBool();
    if (!m_configured)
        KLOG_INFO(kCategory, QStringLiteral("No analytics server configured; nothing is sent"));
}

CountlyAnalyticsService::~CountlyAnalyticsService()
{
    // The session has to end before the client stops. endSession() locks the mutex itself, and
    // QMutex is not recursive by default, so the lock must not be held here.
    if (m_enabled && m_clientStarted) {
        endSession();
        m_client.stop();
    }
}

void CountlyAnalyticsService::enable()
{
    const QMutexLocker locker(&m_mutex);
    // This comes before the check of the old flag: when the stored choice is already on, the first
    // enable() still has to start the client, and then returns below without a signal.
    if (!m_clientStarted && m_configured)
        startClient();
    const bool wasEnabled = m_enabled.exchange(true);
    if (wasEnabled)
        return;
    // Reached only on a change from off to on, so the setting is written and the signal sent once
    // per change.
    m_client.resume();
    m_settings.setValue(kEnabledKey, true);
    emit enabledChanged();
}

void CountlyAnalyticsService::disable()
{
    const QMutexLocker locker(&m_mutex);
    // Clearing the flag first turns new recording calls away before the client is suspended. A
    // repeated disable() stops here, with no write and no signal.
    if (!m_enabled.exchange(false))
        return;
    // What was queued and not yet sent stays on the machine, and the session ends without a request.
    m_client.suspend();
    m_settings.setValue(kEnabledKey, false);
    emit enabledChanged();
}

bool CountlyAnalyticsService::isEnabled() const
{
    return m_enabled;
}

void CountlyAnalyticsService::recordEvent(const QString& name, const QVariantMap& segmentation)
{
    AnalyticsClient::Segmentation texts;
    // Values become text and lose their paths before the debug log below sees them, so the log and
    // the client get the same redacted strings.
    for (auto it = segmentation.cbegin(); it != segmentation.cend(); ++it)
        texts.insert(it.key(), PathRedaction::redact(it.value().toString()));

    if (Logger::isEnabled(Logger::Debug)) {
        QStringList pairs;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            pairs.append(QStringLiteral("%1=%2").arg(it.key(), it.value()));
        // Passing both texts to one arg() call replaces the markers in a single pass, so a "%1"
        // inside a name or value stays as it is.
        KLOG_DEBUG(kCategory, pairs.isEmpty() ? QStringLiteral("Event: %1").arg(name)
                                              : QStringLiteral("Event: %1 {%2}").arg(name, pairs.join(QStringLiteral(", "))));
    }
    // The client queues what it gets before it starts and sends it later: nothing recorded before the
    // session may leave.
    if (!m_enabled || !m_clientStarted)
        return;
    if (texts.isEmpty())
        m_client.recordEvent(name, 1);
    else
        m_client.recordEvent(name, texts, 1);
}

void CountlyAnalyticsService::setUserProperty(const QString& key, const QString& value)
{
    if (m_enabled && m_clientStarted)
        m_client.setCustomUserDetails({{key, value}});
}

void CountlyAnalyticsService::startSession()
{
    // After disable() this returns without waiting for the mutex; the started flag is read under
    // it, so a start in progress in enable() finishes first.
    if (!m_enabled)
        return;
    const QMutexLocker locker(&m_mutex);
    if (m_clientStarted)
        m_client.beginSession();
}

void CountlyAnalyticsService::endSession()
{
    if (!m_enabled)
        return;
    const QMutexLocker locker(&m_mutex);
    if (m_clientStarted)
        m_client.endSession();
}

void CountlyAnalyticsService::openView(const QString& name)
{
    if (m_enabled && m_clientStarted)
        m_client.openView(name, {});
}

void CountlyAnalyticsService::closeView(const QString& name)
{
    if (m_enabled && m_clientStarted)
        m_client.closeViewWithName(name);
}

void CountlyAnalyticsService::recordCrash(const QString& message, const QString& stackTrace, bool fatal)
{
    if (!m_enabled || !m_clientStarted)
        return;
    // The redacted message is used in the log, as the exception's name and in the "_error" metric,
    // so the raw message goes to none of them.
    const QString error = PathRedaction::redact(message);
    KLOG_DEBUG(kCategory, QStringLiteral("Crash: %1 (fatal=%2)").arg(error, fatal ? QStringLiteral("1") : QStringLiteral("0")));
    const AnalyticsClient::Segmentation metrics{
        {QStringLiteral("_os"), QSysInfo::productType()},
        {QStringLiteral("_app_version"), QString::fromLatin1(BuildInfo::Version)},
        {QStringLiteral("_error"), error},
    };
    m_client.recordException(error, stackTrace, fatal, metrics, {});
}

// Hashes the UTF-8 bytes and returns 64 lower-case hex digits, also for an empty text.
QString CountlyAnalyticsService::sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Runs with the mutex held, from enable(), and at most once, because the started flag is never
// cleared.
void CountlyAnalyticsService::startClient()
{
    m_client.setDeviceId(m_deviceId, false);
    m_client.enableManualSessionControl();
    m_client.setSha256(&CountlyAnalyticsService::sha256Hex);
    m_client.setSalt(m_salt);
    m_client.setHttpClient(AnalyticsHttpTransport(m_serverAddress, m_requestTimeout));
    m_client.setMetrics(QSysInfo::productType(), QSysInfo::productVersion(), QSysInfo::prettyProductName(),
                        QStringLiteral("%1x%2").arg(0).arg(0), QString(), QString::fromLatin1(BuildInfo::Version));
    m_client.alwaysUsePost(true);
    m_client.setUpdateInterval(m_updateInterval);
    m_client.enableImmediateRequestOnStop();
    m_client.start(m_applicationKey, m_serverAddress, kServerPort, true);
    // Set last, because the recording methods test this flag without the mutex and must not reach
    // a client that is still being configured.
    m_clientStarted = true;
    KLOG_INFO(kCategory, QStringLiteral("Countly SDK initialized"));
}

std::unique_ptr<AnalyticsService> createAnalyticsService()
{
    // No parent is passed, so the returned pointer is the only owner.
    return std::make_unique<CountlyAnalyticsService>(QString::fromUtf8(BuildConfig::AnalyticsAppKey),
                                                     QString::fromUtf8(BuildConfig::AnalyticsServer),
                                                     QString::fromUtf8(BuildConfig::AnalyticsSalt),
                                                     MachineIdentifier::value());
}
