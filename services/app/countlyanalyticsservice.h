#pragma once

#include "analyticsclient.h"
#include "analyticsservice.h"

#include <QMutex>
#include <QSettings>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

// The analytics service: hands events, user properties, sessions, views and crash reports to an
// analytics client while the user allows it ("analytics/enabled", on by default). The client is
// configured and started by the first enable(); with no server address or application key it is
// never started and nothing is queued for sending. After disable() nothing more leaves the machine.
class CountlyAnalyticsService : public AnalyticsService
{
    Q_OBJECT

public:
    CountlyAnalyticsService(const QString& applicationKey, const QString& serverAddress, const QString& salt,
                            const QString& deviceId, QObject* parent = nullptr,
                            std::chrono::milliseconds updateInterval = AnalyticsClient::DefaultUpdateInterval,
                            std::chrono::milliseconds requestTimeout = AnalyticsClient::DefaultRequestTimeout);
    ~CountlyAnalyticsService() override;

    void enable() override;
    void disable() override;
    bool isEnabled() const override;
    void recordEvent(const QString& name, const QVariantMap& segmentation = {}) override;
    void setUserProperty(const QString& key, const QString& value) override;
    void startSession() override;
    void endSession() override;
    void openView(const QString& name) override;
    void closeView(const QString& name) override;
    void recordCrash(const QString& message, const QString& stackTrace, bool fatal) override;

    // Whether the address and key let anything be sent: an HTTPS server, or plain HTTP on this computer.
    bool isConfigured() const { return m_configured; }

    static QString sha256Hex(const QString& text);

private:
    void startClient();

    const QString m_applicationKey;
    const QString m_serverAddress;
    const QString m_salt;
    const QString m_deviceId;
    const std::chrono::milliseconds m_updateInterval;
    const std::chrono::milliseconds m_requestTimeout;
    const bool m_configured;
    std::atomic<bool> m_enabled;
    std::atomic<bool> m_clientStarted = false;
    QMutex m_mutex;
    QSettings m_settings;
    AnalyticsClient m_client;
};

// The service for this build's analytics server, application key and salt (empty unless the build
// configures them), with the machine identifier as its device id. Call it after the application's
// name is set.
std::unique_ptr<AnalyticsService> createAnalyticsService();
