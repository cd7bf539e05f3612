#pragma once

#include "appcastitem.h"

#include <QString>

class AppUpdater;

// Answers the checker's callbacks: it names the feed and turns found updates and the user's choices
// into the updater's signals and log lines. With no updater set it stays silent.
class UpdaterDelegate
{
public:
    UpdaterDelegate(AppUpdater* qtUpdater, const QString& feedUrl);

    void setQtUpdater(AppUpdater* qtUpdater) { m_qtUpdater = qtUpdater; }
    QString feedUrlString() const { return m_feedUrl; }

    void didFindValidUpdate(const AppcastItem& item);
    // 0 skip, 1 install, anything else dismiss.
    void userDidMakeChoice(int choice, const AppcastItem& item);
    void canCheckForUpdatesDidChange(bool canCheck);

private:
    AppUpdater* m_qtUpdater;
    QString m_feedUrl;
};
