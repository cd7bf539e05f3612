#pragma once

#include "diagnosticssnapshot.h"

#include <QObject>
#include <QString>
#include <QUrl>

class CrossPlatformManager;
class SettingsManager;

// Gathers a fresh diagnostics snapshot for every request and turns it into the report text, the
// clipboard copy of it, or a feedback link. Neither the settings store nor the platform facade is
// owned; either may be null.
class DiagnosticsService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString docsUrl READ docsUrl CONSTANT)
    Q_PROPERTY(QString roadmapUrl READ roadmapUrl CONSTANT)

public:
    // Where feedback posts, the documentation and the roadmap are; each empty when the build names none.
    struct SupportSite
    {
        QString supportUrl;
        QString docsUrl;
        QString roadmapUrl;

        // What the build configured.
        static SupportSite configured();
    };

    DiagnosticsService(SettingsManager* settings, CrossPlatformManager* platform, const QString& runningUpdateChannel,
                       QObject* parent = nullptr, SupportSite site = SupportSite::configured());

    DiagnosticsSnapshot collect() const;

    Q_INVOKABLE QString report() const;
    Q_INVOKABLE QUrl reportBugUrl() const;
    Q_INVOKABLE QUrl requestFeatureUrl() const;
    Q_INVOKABLE void copyReportToClipboard() const;

    QString docsUrl() const;
    QString roadmapUrl() const;

private:
    void collectSystem(DiagnosticsSnapshot& snapshot) const;
    void collectScreens(DiagnosticsSnapshot& snapshot) const;
    void collectPermissions(DiagnosticsSnapshot& snapshot) const;
    void collectSettings(DiagnosticsSnapshot& snapshot) const;

    SettingsManager* m_settings = nullptr;
    CrossPlatformManager* m_platform = nullptr;
    QString m_runningUpdateChannel;
    SupportSite m_site;
};
