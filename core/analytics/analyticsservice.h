#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What every part of the program reports usage through. The user interface reaches the one
// instance as the context property "analytics" and may only switch it and record; sessions,
// views and crashes are for native callers.
class AnalyticsService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program creates the analytics service")
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)

signals:
    // Only when the enabled state really changes.
    void enabledChanged();

public:
    using QObject::QObject;

    Q_INVOKABLE virtual void enable() = 0;
    Q_INVOKABLE virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
    Q_INVOKABLE virtual void recordEvent(const QString& name, const QVariantMap& segmentation = {}) = 0;
    Q_INVOKABLE virtual void setUserProperty(const QString& key, const QString& value) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    virtual void openView(const QString& name) = 0;
    virtual void closeView(const QString& name) = 0;
    // May be called on any thread: the crash hooks run where the failure happened.
    virtual void recordCrash(const QString& message, const QString& stackTrace, bool fatal) = 0;
};
