/*
 * Joins the delegate and the checker behind the updater interface. Requests go straight to the
 * checker; changes in its state come back through the delegate, which is handed this object so
 * that it can report on its behalf.
 */
#include "appcastupdater.h"

#include "appcastupdatechecker.h"
#include "logger.h"
#include "messageboxuserdriver.h"
#include "updaterdelegate.h"

AppcastUpdater::AppcastUpdater(const QString& feedUrl, QObject* parent)
    : AppcastUpdater(feedUrl, std::make_unique<MessageBoxUserDriver>(), parent)
{
}

AppcastUpdater::AppcastUpdater(const QString& feedUrl, std::unique_ptr<UpdateUserDriver> userDriver, QObject* parent)
    : AppUpdater(parent)
    , m_delegate(std::make_unique<UpdaterDelegate>(this, feedUrl))
    , m_checker(std::make_unique<AppcastUpdateChecker>(m_delegate.get(), std::move(userDriver)))
{
    // The checker's signal carries no value, so its state is asked for anew each time.
    connect(m_checker.get(), &AppcastUpdateChecker::canCheckForUpdatesChanged, this,
            [this] { m_delegate->canCheckForUpdatesDidChange(m_checker->canCheckForUpdates()); });
    // The first report of the checker's state, before anyone has connected.
    m_delegate->canCheckForUpdatesDidChange(m_checker->canCheckForUpdates());
    KLOG_INFO(QStringLiteral("Sparkle"), QStringLiteral("Feed URL: %1").arg(feedUrl));
}

AppcastUpdater::~AppcastUpdater()
{
    // The delegate lets go of this object before the checker and its user driver are torn down.
    m_delegate->setQtUpdater(nullptr);
    m_checker.reset();
}

bool AppcastUpdater::canCheckForUpdates() const
{
    return m_checker->canCheckForUpdates();
}

void AppcastUpdater::checkForUpdates()
{
    m_checker->checkForUpdates();
}

void AppcastUpdater::setAutomaticChecksEnabled(bool enabled)
{
    m_checker->setAutomaticallyChecksForUpdates(enabled);
}
