#include "clipboardimagewriter.h"

#include "logger.h"
#include "pngwriter.h"
#include "privatefolder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace {

const QString kCategory = QStringLiteral("ExportManager");

}

std::atomic<quint64> ClipboardImageWriter::s_generation{0};

QString ClipboardImageWriter::clipboardFilePath()
{
    const QString folder = PrivateFolder::runtime();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/kestrelio_clipboard.png");
}

bool ClipboardImageWriter::copyImage(const QImage& image)
{
    const QByteArray png = PngWriter::encode(image);
    if (png.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboard: PNG encode failed"));
        return false;
    }
    QString path = clipboardFilePath();
    if (!path.isEmpty()) {
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
        if (!written)
            path.clear();
    }
    setClipboard(png, path, false);
    return true;
}

void ClipboardImageWriter::copyImageAsync(const QImage& image)
{
    const quint64 generation = ++s_generation;
    auto* watcher = new QFutureWatcher<EncodeResult>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, QCoreApplication::instance(), [watcher, generation] {
        watcher->deleteLater();
        finishInBackground(watcher->result(), generation);
    });
    watcher->setFuture(QtConcurrent::run(&ClipboardImageWriter::encodeInBackground, image, generation));
}

ClipboardImageWriter::EncodeResult ClipboardImageWriter::encodeInBackground(const QImage& image, quint64 generation)
{
    EncodeResult result{PngWriter::encode(image), QString()};
    const QString target = clipboardFilePath();
    if (result.pngData.isEmpty() || target.isEmpty() || generation != s_generation.load())
        return result;
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return result;
    const bool written = file.write(result.pngData) == result.pngData.size();
    file.close();
    if (written)
        result.tempPath = file.fileName();
    else
        file.remove();
    return result;
}

void ClipboardImageWriter::finishInBackground(const EncodeResult& result, quint64 generation)
{
    if (generation != s_generation.load()) {
        KLOG_INFO(kCategory, QStringLiteral("copyImageToClipboardAsync: superseded by a newer copy, discarding"));
        if (!result.tempPath.isEmpty())
            QFile::remove(result.tempPath);
        return;
    }
    if (result.pngData.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboardAsync: PNG encode failed"));
        return;
    }
    QString path;
    if (!result.tempPath.isEmpty()) {
        const QString target = clipboardFilePath();
        if (std::rename(QFile::encodeName(result.tempPath).constData(), QFile::encodeName(target).constData()) == 0)
            path = target;
        else
            QFile::remove(result.tempPath);
    }
    setClipboard(result.pngData, path, true);
}

void ClipboardImageWriter::setClipboard(const QByteArray& pngData, const QString& filePath, bool encodedOffThread)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), pngData);
    if (!filePath.isEmpty()) {
        const QByteArray url = QUrl::fromLocalFile(filePath).toEncoded();
        data->setData(QStringLiteral("text/uri-list"), url + "\r\n");
        data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url);
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    KLOG_INFO(kCategory, QStringLiteral("Clipboard: %1 bytes PNG%2%3")
                             .arg(pngData.size())
                             .arg(filePath.isEmpty() ? QString() : QStringLiteral(" + file URL"))
                             .arg(encodedOffThread ? QStringLiteral(" (encoded off-thread)") : QString()));
}
