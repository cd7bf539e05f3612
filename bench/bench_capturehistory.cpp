// Capture history over save folders of 1,000 and 4,000 documents, each with a 2048-wide screen-like JPEG
// thumbnail: the first listing (the GUI thread's part, and the time until its rows are in), a whole
// listing asked for by refresh() (the same two), unchanged rescans (with inotify's count of files the scans opened: none),
// the frame-count reads of every row through the model's pool from a cold page cache (dropped where the
// kernel allows it, that is as root; otherwise a note says the cache was warm), and the rescan after one
// document changed, was added and was removed. Then 30 menu icons read through the pool for a 30-row
// recent menu, with the number of archives those reads opened.
// Goals: a one-document change rescans in under 5 ms at 4,000 documents; frame-count reads grow linearly.

#include "capturehistorymodel.h"
#include "logger.h"
#include "recentcapturesproxymodel.h"
#include "savefolder.h"
#include "screenlikeframe.h"
#include "settingsmanager.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRescans = 20;
constexpr int kChangeRuns = 9;
constexpr int kMenuRows = 30;

QByteArray screenLikeThumbnail()
{
    const QImage image = screenLikeFrame(QSize(2048, 1152), 3);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QString documentPath(const QString& folder, int i)
{
    return folder + QStringLiteral("/capture-%1.kescapture").arg(i, 5, 10, QLatin1Char('0'));
}

bool writeSaveFolder(const QString& folder, int documents, const QByteArray& thumbnail)
{
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < documents; ++i) {
        const QString path = documentPath(folder, i);
        if (!SaveFolder::writeDocument(path, thumbnail) || !SaveFolder::setModified(path, base.addSecs(i)))
            return false;
    }
    return true;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Drops the page cache: only root may.
bool dropPageCache()
{
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

// The frame counts of every row, read through the model's pool; the time until the last one is in.
double readAllFrameCounts(CaptureHistoryModel& model)
{
    int answered = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(
        &model, &QAbstractItemModel::dataChanged, &loop,
        [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(CaptureHistoryModel::FrameCountRole) && ++answered == model.count())
                loop.quit();
        });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < model.count(); ++row)
        model.index(row).data(CaptureHistoryModel::FrameCountRole);
    loop.exec();
    QObject::disconnect(connection);
    return milliseconds(timer);
}

// Runs the event loop until the model's listing is in.
void waitForListing(CaptureHistoryModel& model)
{
    if (!model.isScanning())
        return;
    QEventLoop loop;
    QObject::connect(&model, &CaptureHistoryModel::scanningChanged, &loop, [&] {
        if (!model.isScanning())
            loop.quit();
    });
    loop.exec();
}

// The time of the rescan that takes one change in; the change is made before the clock starts.
template<typename Change>
double rescanAfter(CaptureHistoryModel& model, Change change)
{
    QList<double> times;
    for (int run = 0; run < kChangeRuns; ++run) {
        change(run);
        QElapsedTimer timer;
        timer.start();
        model.refresh();
        times.append(milliseconds(timer));
    }
    return median(times);
}

bool measure(const QString& folder, int documents, const QByteArray& thumbnail, SettingsManager& settings)
{
    if (!QDir().mkpath(folder) || !writeSaveFolder(folder, documents, thumbnail)) {
        std::fprintf(stderr, "cannot write the save folder\n");
        return false;
    }
    settings.setSaveDirectory(folder);
    SaveFolder::OpenedFiles events(folder);
    if (!events.isValid()) {
        std::fprintf(stderr, "inotify is not available\n");
        return false;
    }

    QElapsedTimer timer;
    timer.start();
    CaptureHistoryModel model(&settings);
    const double firstScan = milliseconds(timer);
    waitForListing(model);
    const double firstListed = milliseconds(timer);
    QList<double> wholeGui;
    QList<double> wholeListed;
    for (int i = 0; i < kChangeRuns; ++i) {
        // A report of a missing document asks for a whole listing.
        model.noteSourceMissing(QString());
        timer.restart();
        model.refresh();
        wholeGui.append(milliseconds(timer));
        waitForListing(model);
        wholeListed.append(milliseconds(timer));
    }
    QList<double> rescans;
    for (int i = 0; i < kRescans; ++i) {
        timer.restart();
        model.refresh();
        rescans.append(milliseconds(timer));
    }
    const qsizetype openedByScans = events.opened().size();
    std::printf("%d documents: first listing GUI thread %.2f ms (rows in after %.2f ms), whole listing by refresh GUI "
                "thread %.3f ms (rows in after %.2f ms), unchanged rescan median %.3f ms, files opened by the scans: "
                "%lld\n",
                model.count(), firstScan, firstListed, median(wholeGui), median(wholeListed), median(rescans),
                static_cast<long long>(openedByScans));

    const bool cold = dropPageCache();
    const double counts = readAllFrameCounts(model);
    std::printf("  frame counts of all %d rows (%s page cache): %.1f ms, %.3f ms a document\n", model.count(),
                cold ? "cold" : "warm: not root, the cache could not be dropped", counts, counts / model.count());

    const QDateTime now = QDateTime::currentDateTime();
    const double touched = rescanAfter(model, [&](int run) {
        SaveFolder::setModified(documentPath(folder, run * 37 % documents), now.addSecs(run + 1));
    });
    const double added = rescanAfter(model, [&](int run) {
        SaveFolder::writeDocument(documentPath(folder, documents + run), thumbnail);
    });
    const double removed = rescanAfter(model, [&](int run) { QFile::remove(documentPath(folder, documents + run)); });
    std::printf("  rescan after one document changed %.3f ms, added %.3f ms, removed %.3f ms (rows %d)\n", touched,
                added, removed, model.count());
    return openedByScans == 0 && model.count() == documents;
}

}

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    SaveFolder::usePrivateUserFolders(root);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    Logger::s_logLevel = Logger::Warn;

    const QByteArray thumbnail = screenLikeThumbnail();
    std::printf("thumbnail: 2048x1152 JPEG of %lld bytes\n", static_cast<long long>(thumbnail.size()));
    SettingsManager settings;
    bool passed = true;
    for (const int documents : {1000, 4000}) {
        const QString folder = root.filePath(QStringLiteral("saves-%1").arg(documents));
        passed = measure(folder, documents, thumbnail, settings) && passed;
        QDir(folder).removeRecursively();
    }

    const QString folder = root.filePath(QStringLiteral("menu"));
    if (!QDir().mkpath(folder) || !writeSaveFolder(folder, kMenuRows * 2, thumbnail))
        return 1;
    settings.setSaveDirectory(folder);
    SaveFolder::OpenedFiles events(folder);
    CaptureHistoryModel model(&settings);
    waitForListing(model);
    RecentCapturesProxyModel menu;
    menu.setSourceModel(&model);
    menu.setMaxRows(kMenuRows);
    int icons = 0;
    QEventLoop loop;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &loop, [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
        if (roles.contains(CaptureHistoryModel::ThumbnailRole) && ++icons == kMenuRows)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < menu.rowCount(); ++row)
        menu.index(row, 0).data(CaptureHistoryModel::ThumbnailRole);
    loop.exec();
    const double iconTime = milliseconds(timer);
    int withIcon = 0;
    for (int row = 0; row < menu.rowCount(); ++row)
        withIcon += menu.index(row, 0).data(CaptureHistoryModel::ThumbnailRole).toUrl().isEmpty() ? 0 : 1;
    const QStringList opened = events.opened();
    std::printf("%d menu icons of %d requested through the pool: %.2f ms (%.2f ms each)\n", withIcon, kMenuRows, iconTime,
                iconTime / kMenuRows);
    std::printf("archives opened by the icon reads: %lld distinct of %d\n",
                static_cast<long long>(QSet<QString>(opened.cbegin(), opened.cend()).size()), kMenuRows * 2);
    return passed && withIcon == kMenuRows ? 0 : 1;
}
