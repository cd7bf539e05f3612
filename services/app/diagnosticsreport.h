#pragma once

#include "diagnosticssnapshot.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

// The three forms of a diagnostics snapshot: the plain-text report a user pastes into a support
// post, the short summary object, and the feedback site's link for a new post that carries it.
namespace DiagnosticsReport {

QString text(const DiagnosticsSnapshot& snapshot);
QJsonObject metaData(const DiagnosticsSnapshot& snapshot);
QUrl createPostUrl(const DiagnosticsSnapshot& snapshot, const QString& siteRoot, const QString& boardId);
// "~" for the home folder itself and "~/..." inside it; anything else unchanged.
QString sanitizePath(const QString& path, const QString& homePath);

}
