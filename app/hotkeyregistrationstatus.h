#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// Which global hotkeys failed to register and the problems the UI offers to fix: the tray menu shows
// the issue count and labels, the settings window's hotkey rows ask isRegistered() and ask for a retry.
class HotkeyRegistrationStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int issueCount READ issueCount NOTIFY issuesChanged)
    Q_PROPERTY(QString issueLabels READ issueLabels NOTIFY issuesChanged)

public:
    explicit HotkeyRegistrationStatus(QObject* parent = nullptr);

    int issueCount() const { return m_issueCount; }
    QString issueLabels() const { return m_issueLabels; }

    // True unless the id's last registration, made while the row was enabled, failed.
    Q_INVOKABLE bool isRegistered(const QString& id) const;
    // Any number of calls within one turn of the event loop give one retryRequested().
    Q_INVOKABLE void retryFailedRegistrations();

    void recordResult(const QString& id, bool enabled, bool registered);
    // Publishes the result of an issue scan; returns whether it differed from the last one.
    bool publishIssues(const QStringList& labels);

signals:
    void retryRequested();
    void registrationChanged(const QString& id, bool registered);
    void issuesChanged();

private:
    bool m_retryPending = false;
    QSet<QString> m_failedIds;
    int m_issueCount = 0;
    QString m_issueLabels;
};
