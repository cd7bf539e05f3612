/*
 * Stands in for the analytics service in tests by appending each event, user property and view to
 * a list in call order, for the test to read back through const references. Calls are kept whether
 * or not the service is enabled, while sessions and crashes leave no trace.
 */
#pragma once

#include "analyticsservice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// An analytics service that keeps what it is given. Like the real one it takes events while
// switched off, so a test sees every call; `enabledChanged` follows real changes only.
class RecordingAnalytics : public AnalyticsService
{
    Q_OBJECT

public:
    struct Event {
        QString name;
        QVariantMap segmentation;
    };

    using AnalyticsService::AnalyticsService;

    void enable() override { setEnabled(true); }
    void disable() override { setEnabled(false); }
    bool isEnabled() const override { return m_enabled; }
    void recordEvent(const QString& name, const QVariantMap& segmentation) override
    {
        m_events.append({name, segmentation});
    }
    void setUserProperty(const QString& key, const QString& value) override
    {
        // Repeated keys are kept as separate entries, so the order and number of calls can be
        // checked.
        m_userProperties.append({key, value});
    }
    void startSession() override {}
    void endSession() override {}
    void openView(const QString& name) override { m_openedViews.append(name); }
    void closeView(const QString& name) override { m_closedViews.append(name); }
    void recordCrash(const QString&, const QString&, bool) override {}

    // The reference follows later calls: copy the list to keep its state past clear().
    const QList<Event>& events() const { return m_events; }
    const QList<std::pair<QString, QString>>& userProperties() const { return m_userProperties; }
    const QStringList& openedViews() const { return m_openedViews; }
    const QStringList& closedViews() const { return m_closedViews; }
    // Leaves the user properties and the enabled state as they are.
    void clear()
    {
        m_events.clear();
        m_openedViews.clear();
        m_closedViews.clear();
    }

private:
    void setEnabled(bool enabled)
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        emit enabledChanged();
    }

    bool m_enabled = false;
    QList<Event> m_events;
    QList<std::pair<QString, QString>> m_userProperties;
    QStringList m_openedViews;
    QStringList m_closedViews;
};
