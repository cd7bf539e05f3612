#pragma once

#include <QString>
#include <QUrl>

// One release offered by an update feed.
struct AppcastItem
{
    // The build version compared with the running build and reported in every signal.
    QString version;
    // The version shown to people; may be empty.
    QString shortVersionString;
    QString title;
    // The release's web page, where the user gets the update.
    QUrl link;
    QUrl releaseNotesLink;

    QString displayVersion() const;
};
