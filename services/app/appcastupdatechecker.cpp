/*
 * Runs one update check at a time as a session: startCheck opens it and sends the request,
 * onFeedFinished judges the reply, and endSession closes it and sets the timer for the next. A
 * session stays open while the user driver waits for an answer, so each path must end in
 * endSession, directly or through the callback given to the driver. Whether the user asked for the
 * check travels along as an argument and decides if an uninteresting outcome is shown or passed
 * over in silence.
 */
#include "appcastupdatechecker.h"

#include "appcastreader.h"
#include "boundedreplybody.h"
#include "buildinfo.h"
#include "logger.h"
#include "networkaccessrules.h"
#include "updaterdelegate.h"
#include "versioncomparator.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("Sparkle");

}

// The feed address is read from the delegate once, here, so a later change there has no effect.
// The delegate is not owned and must outlive the checker.
AppcastUpdateChecker::AppcastUpdateChecker(UpdaterDelegate* delegate, std::unique_ptr<UpdateUserDriver> userDriver,
                                           QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_userDriver(std::move(userDriver))
    , m_network(new QNetworkAccessManager(this))
    , m_feedUrl(delegate->feedUrlString(), QUrl::StrictMode)
    , m_runningBuild(QString::fromLatin1(BuildInfo::BuildNumber))
    , m_runningVersion(QString::fromLatin1(BuildInfo::Version))
{
    // The timer fires once; the end of each session sets it again, so a scheduled check cannot
    // start during another.
    m_scheduledCheck.setSingleShot(true);
    connect(&m_scheduledCheck, &QTimer::timeout, this, [this] { startCheck(false); });
    if (!delegate->feedUrlString().isEmpty() && !hasUsableFeed())
        KLOG_WARN(kCategory, QStringLiteral("Not checking for updates: the feed %1 is not HTTPS")
                                 .arg(m_feedUrl.toDisplayString(QUrl::RemoveUserInfo)));
}

AppcastUpdateChecker::~AppcastUpdateChecker() = default;

bool AppcastUpdateChecker::hasUsableFeed() const
{
    return NetworkAccessRules::isPermitted(m_feedUrl);
}

bool AppcastUpdateChecker::canCheckForUpdates() const
{
    return hasUsableFeed() && !m_sessionActive;
}

void AppcastUpdateChecker::checkForUpdates()
{
    startCheck(true);
}

// Turning checks on can start one as soon as the event loop runs, if the last is a day old or none
// is recorded.
void AppcastUpdateChecker::setAutomaticallyChecksForUpdates(bool enabled)
{
    m_automatic = enabled;
    scheduleNextCheck();
}

void AppcastUpdateChecker::startCheck(bool userInitiated)
{
    if (!canCheckForUpdates())
        return;
    m_scheduledCheck.stop();
    setSessionActive(true);
    // Stored at the start rather than on success, so a failing server is also asked only once a
    // day by the schedule.
    QSettings().setValue(LastCheckTimeKey, QDateTime::currentDateTimeUtc());

    QNetworkReply* reply = m_network->get(NetworkAccessRules::request(m_feedUrl, m_requestTimeout));
    NetworkAccessRules::guardRedirects(reply, kCategory);
    auto* body = new BoundedReplyBody(reply, FeedSizeLimit);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, body, userInitiated] { onFeedFinished(reply, body, userInitiated); });
}

void AppcastUpdateChecker::onFeedFinished(QNetworkReply* reply, BoundedReplyBody* body, bool userInitiated)
{
    // Deletion waits for the event loop, so the reply and the body, which is its child, stay
    // usable below.
    reply->deleteLater();
    body->finish();
    // Tested before the reply's error, because going over the limit aborts the reply and would
    // otherwise be reported as a mere cancellation.
    if (body->exceeded())
        return failCheck(tr("The update feed is larger than 1 MiB."), userInitiated);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        return failCheck(reply->errorString(), userInitiated);
    // Other success codes, such as 204, count as no error in Qt but bring no feed to read.
    if (status != 200)
        return failCheck(tr("The update server answered with HTTP status %1.").arg(status), userInitiated);

    QString parseError;
    const std::optional<QList<AppcastItem>> items = AppcastReader::read(body->body(), &parseError);
    if (!items)
        return failCheck(tr("The update feed could not be read: %1").arg(parseError), userInitiated);

    const std::optional<AppcastItem> newest = AppcastReader::newest(*items);
    // A feed without usable items is treated like one whose newest version is not above the
    // running build.
    if (!newest || VersionComparator::compare(newest->version, m_runningBuild) <= 0) {
        if (!userInitiated)
            return endSession();
        m_userDriver->showUpToDate(m_runningVersion, [this] { endSession(); });
        return;
    }
    const QString skipped = QSettings().value(SkippedVersionKey).toString();
    // Skipping covers the skipped version and anything below it: with 120 skipped, a scheduled
    // check stays quiet about 120 and offers 121.
    if (!userInitiated && !skipped.isEmpty() && VersionComparator::compare(newest->version, skipped) <= 0)
        return endSession();
    offerUpdate(*newest, userInitiated);
}

// The failure is logged either way, but only a check the user asked for shows a message, and its
// session then lasts until that message is closed.
void AppcastUpdateChecker::failCheck(const QString& message, bool userInitiated)
{
    KLOG_WARN(kCategory, QStringLiteral("Update check failed: %1").arg(message));
    if (!userInitiated)
        return endSession();
    m_userDriver->showUpdaterError(message, [this] { endSession(); });
}

void AppcastUpdateChecker::offerUpdate(const AppcastItem& item, bool userInitiated)
{
    m_delegate->didFindValidUpdate(item);
    // The item is captured by value because the answer may come after the feed's list has been
    // destroyed. Until the driver calls back, no other check can start.
    m_userDriver->showUpdateFound(item, m_runningVersion, userInitiated, [this, item](UpdateUserDriver::Choice choice) {
        applyChoice(choice, item);
        endSession();
    });
}

void AppcastUpdateChecker::applyChoice(UpdateUserDriver::Choice choice, const AppcastItem& item)
{
    m_delegate->userDidMakeChoice(int(choice), item);
    switch (choice) {
    case UpdateUserDriver::Choice::Skip:
        // The build version is stored, not the one shown to people, since later checks compare
        // against it.
        QSettings().setValue(SkippedVersionKey, item.version);
        break;
    case UpdateUserDriver::Choice::Install:
        // Only a secure web page is opened; the update itself comes from the user's package manager.
        if (item.link.scheme() == QLatin1String("https") && item.link.isValid() && !item.link.host().isEmpty())
            QDesktopServices::openUrl(item.link);
        else
            KLOG_WARN(kCategory, QStringLiteral("Not opening the update's link %1: not an HTTPS address")
                                     .arg(item.link.toDisplayString(QUrl::RemoveUserInfo)));
        break;
    case UpdateUserDriver::Choice::Dismiss:
        break;
    }
}

void AppcastUpdateChecker::endSession()
{
    setSessionActive(false);
    scheduleNextCheck();
}

void AppcastUpdateChecker::setSessionActive(bool active)
{
    if (m_sessionActive == active)
        return;
    // Changed before the signal, so that a listener asking canCheckForUpdates() gets the new
    // answer.
    m_sessionActive = active;
    emit canCheckForUpdatesChanged();
}

// May be called at any time: it drops the pending timer first and does nothing during a session,
// whose end calls it again.
void AppcastUpdateChecker::scheduleNextCheck()
{
    m_scheduledCheck.stop();
    if (!m_automatic || !hasUsableFeed() || m_sessionActive)
        return;
    using namespace std::chrono;
    const QDateTime last = QSettings().value(LastCheckTimeKey).toDateTime();
    const milliseconds interval = CheckInterval;
    milliseconds wait{0};
    if (last.isValid()) {
        // After 5 hours the wait is 19 hours, and after 30 hours it is clamped from -6 to 0. A
        // last check lying 2 hours in the future would give 26 hours and is held to 24.
        const milliseconds since{last.msecsTo(QDateTime::currentDateTimeUtc())};
        // A clock set back counts as a check just made.
        wait = std::clamp(interval - since, milliseconds{0}, interval);
    }
    m_scheduledCheck.start(wait);
}
