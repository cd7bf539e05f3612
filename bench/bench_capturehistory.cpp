// Capture history: the scan of a save folder of 1,000 documents, with inotify's count of the files it
// opened (the scan must open none), and 30 menu icons read through the model's worker pool for a
// 30-row recent menu, with the number of archives those reads opened.

#include "capturehistorymodel.h"
#include "logger.h"
#include "recentcapturesproxymodel.h"
#include "savefolder.h"
#include "settingsmanager.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDocuments = 1000;
constexpr int kRescans = 20;
constexpr int kMenuRows = 30;

bool writeSaveFolder(const QString& folder)
{
    const QByteArray thumbnail = SaveFolder::jpegThumbnail(1280, 720);
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < kDocuments; ++i) {
        const QString path = folder + QStringLiteral("/capture-%1.kescapture").arg(i, 4, 10, QLatin1Char('0'));
        if (!SaveFolder::writeDocument(path, thumbnail) || !SaveFolder::setModified(path, base.addSecs(i)))
            return false;
    }
    return true;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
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

    const QString folder = root.filePath(QStringLiteral("saves"));
    if (!QDir().mkpath(folder) || !writeSaveFolder(folder)) {
        std::fprintf(stderr, "cannot write the save folder\n");
        return 1;
    }
    SettingsManager settings;
    settings.setSaveDirectory(folder);
    SaveFolder::OpenedFiles events(folder);
    if (!events.isValid()) {
        std::fprintf(stderr, "inotify is not available\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    CaptureHistoryModel model(&settings);
    const double firstScan = milliseconds(timer);
    QList<double> rescans;
    for (int i = 0; i < kRescans; ++i) {
        timer.restart();
        model.refresh();
        rescans.append(milliseconds(timer));
    }
    std::sort(rescans.begin(), rescans.end());
    const qsizetype openedByScans = events.opened().size();
    std::printf("scan of %d documents: first scan (reset) %.2f ms, unchanged rescan median %.2f ms over %d\n",
                model.count(), firstScan, rescans.at(rescans.size() / 2), kRescans);
    std::printf("files opened by the scans: %lld\n", static_cast<long long>(openedByScans));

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
    timer.restart();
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
                static_cast<long long>(QSet<QString>(opened.cbegin(), opened.cend()).size()), kDocuments);
    return openedByScans == 0 && withIcon == kMenuRows ? 0 : 1;
}
