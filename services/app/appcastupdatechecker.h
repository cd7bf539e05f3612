#pragma once

#include "appcastitem.h"
#include "updateuserdriver.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class BoundedReplyBody;
class UpdaterDelegate;

// Finds updates: fetches the delegate's feed, compares its newest item with the running build and
// lets the user driver ask what to do. A found update is only announced: the user gets it from the
// release's web page or the package manager; nothing is downloaded or run. Scheduled checks run
// once a day while automatic checks are on; the last check time and a skipped version are kept in
// the settings under "updates/".
class AppcastUpdateChecker : public QObject
{
    Q_OBJECT

signals:
    void canCheckForUpdatesChanged();

public:
    static constexpr qint64 FeedSizeLimit = 1024 * 1024;
    static constexpr std::chrono::hours CheckInterval{24};
    static constexpr std::chrono::milliseconds DefaultRequestTimeout{60000};
    static inline const QString LastCheckTimeKey = QStringLiteral("updates/lastCheckTime");
    static inline const QString SkippedVersionKey = QStringLiteral("updates/skippedVersion");

    AppcastUpdateChecker(UpdaterDelegate* delegate, std::unique_ptr<UpdateUserDriver> userDriver,
                         QObject* parent = nullptr);
    ~AppcastUpdateChecker() override;

    // False without a usable feed and while a check or its dialog is under way.
    bool canCheckForUpdates() const;
    // A check the user asked for: every outcome is shown, a skipped version is offered again.
    void checkForUpdates();

    bool automaticallyChecksForUpdates() const { return m_automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled);

    void setRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }

private:
    void startCheck(bool userInitiated);
    void onFeedFinished(QNetworkReply* reply, BoundedReplyBody* body, bool userInitiated);
    void failCheck(const QString& message, bool userInitiated);
    void offerUpdate(const AppcastItem& item, bool userInitiated);
    void applyChoice(UpdateUserDriver::Choice choice, const AppcastItem& item);
    void endSession();
    void setSessionActive(bool active);
    void scheduleNextCheck();
    bool hasUsableFeed() const;

    UpdaterDelegate* m_delegate;
    std::unique_ptr<UpdateUserDriver> m_userDriver;
    QNetworkAccessManager* m_network;
    QTimer m_scheduledCheck;
    QUrl m_feedUrl;
    QString m_runningBuild;
    QString m_runningVersion;
    std::chrono::milliseconds m_requestTimeout = DefaultRequestTimeout;
    bool m_automatic = false;
    bool m_sessionActive = false;
};
