#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The name a new capture is saved under: "kestrelio yyyy-MM-dd HH-mm-ss.kescapture" in the save folder,
// or, where that path is taken, the first free of "... (2).kescapture", "... (3).kescapture" and so on.
namespace CaptureFileName {

using IsTaken = std::function<bool(const QString& path)>;

QString freePath(const QString& folder, const QDateTime& time, const IsTaken& taken);
// The first of `path`, "name (2).suffix", "name (3).suffix" and so on that is not taken.
QString firstFree(const QString& path, const IsTaken& taken);

}
