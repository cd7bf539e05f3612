/*
 * Stands in for an analytics service by storing events in memory in the order they are recorded.
 * Each recorded event and each clear() emits eventsChanged, so QML bindings on the list stay
 * current, while sessions, views, user properties and crashes are dropped.
 */
#pragma once

#include "analyticsservice.h"

#include <QVariantList>
#include <QVariantMap>

// An analytics service that keeps every recorded event as {name, properties}, for tests to read.
class RecordingAnalytics : public AnalyticsService
{
    Q_OBJECT
    Q_PROPERTY(QVariantList events READ events NOTIFY eventsChanged)

public:
    using AnalyticsService::AnalyticsService;

    QVariantList events() const { return m_events; }
    Q_INVOKABLE void clear()
    {
        m_events.clear();
        emit eventsChanged();
    }

    void enable() override { m_enabled = true; }
    void disable() override { m_enabled = false; }
    bool isEnabled() const override { return m_enabled; }
    // Does not consult m_enabled: an event recorded after disable() is kept too, so a test that
    // cares has to check isEnabled() itself.
    void recordEvent(const QString& name, const QVariantMap& segmentation = {}) override
    {
        m_events.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("properties"), segmentation}});
        emit eventsChanged();
    }
    void setUserProperty(const QString&, const QString&) override {}
    void startSession() override {}
    void endSession() override {}
    void openView(const QString&) override {}
    void closeView(const QString&) override {}
    void recordCrash(const QString&, const QString&, bool) override {}

signals:
    void eventsChanged();

private:
    QVariantList m_events;
    bool m_enabled = true;
};
