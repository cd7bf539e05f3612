/*
 * Encodes an image to PNG, writes it to a private file and offers both on the clipboard, either at
 * once or through a worker thread. A background copy carries a generation number from the atomic
 * counter; the worker and the finishing step compare it with the counter, so an overtaken copy is
 * dropped along with its file. Apart from that counter, the shared state belongs to the GUI
 * thread. Files offered are queued oldest first and trimmed after the clipboard has been given new
 * data.
 */
#include "clipboardimagewriter.h"

#include "clipboardmanager.h"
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
#include <QTemporaryFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("ExportManager");
const QString kFilePrefix = QStringLiteral("kestrelio-clipboard-");
// The one file earlier versions replaced on every copy.
const QString kEarlierFileName = QStringLiteral("kestrelio_clipboard.png");

QString runtimeFolder()
{
    return PrivateFolder::runtime();
}

// The files of the copies put on the clipboard that are kept, oldest first. GUI thread only.
QStringList s_offered;

// The PNG bytes and, when there is a file, the file for file managers and its path as text.
QMimeData* imageData(const QByteArray& pngData, const QString& filePath)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), pngData);
    if (!filePath.isEmpty()) {
        // Both formats take the encoded URL, so a space in the path goes out as %20. A URI list
        // ends its lines with CRLF; the file managers' format has the operation on its first line
        // and the URL on the next.
        const QByteArray url = QUrl::fromLocalFile(filePath).toEncoded();
        data->setData(QStringLiteral("text/uri-list"), url + "\r\n");
        data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url);
        // Qt offers a URL list as text too: a text paste gets the path, as from a file manager.
        data->setText(QDir::toNativeSeparators(filePath));
    }
    return data;
}

}

std::atomic<quint64> ClipboardImageWriter::s_generation{0};
quint64 ClipboardImageWriter::s_placedGeneration = 0;
QString ClipboardImageWriter::s_pendingSavedFile;

QStringList ClipboardImageWriter::clipboardFiles()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList files;
    // Sorting by time alone puts the newest first; the reversal gives oldest first.
    for (const QFileInfo& file : dir.entryInfoList({kFilePrefix + QStringLiteral("*.png"), kEarlierFileName},
                                                   QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed))
        files.append(file.absoluteFilePath());
    return files;
}

void ClipboardImageWriter::removeClipboardFiles()
{
    for (const QString& file : clipboardFiles())
        QFile::remove(file);
    s_offered.clear();
}

QString ClipboardImageWriter::writeFile(const QByteArray& png)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    QTemporaryFile file(folder + QLatin1Char('/') + kFilePrefix + QStringLiteral("XXXXXX.png"));
    // The file has to outlive this object, since the clipboard only names its path.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    // The flush brings a failure of buffered data to light before the file counts as written; a
    // partial file is removed.
    const bool written = file.write(png) == png.size() && file.flush();
    file.close();
    if (written)
        return file.fileName();
    file.remove();
    return {};
}

bool ClipboardImageWriter::copyImage(const QImage& image)
{
    const QByteArray png = PngWriter::encode(image);
    if (png.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboard: PNG encode failed"));
        return false;
    }
    // A copy of no capture: no saved file is named for it.
    s_placedGeneration = 0;
    setClipboard(png, writeFile(png), true, false);
    return true;
}

quint64 ClipboardImageWriter::copyImageAsync(const QImage& image)
{
    const quint64 generation = ++s_generation;
    s_pendingSavedFile.clear();
    // Connected before the future is set, so that a quick encode cannot finish unnoticed. The
    // application object as context brings the result back to its thread, and deleteLater() leaves
    // the watcher alive until the handler has read the result.
    auto* watcher = new QFutureWatcher<EncodeResult>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, QCoreApplication::instance(), [watcher, generation] {
        watcher->deleteLater();
        finishInBackground(watcher->result(), generation);
    });
    watcher->setFuture(QtConcurrent::run(&ClipboardImageWriter::encodeInBackground, image, generation));
    return generation;
}

void ClipboardImageWriter::pointAtSavedFile(quint64 copy, const QString& filePath)
{
    if (copy != s_generation.load() || filePath.isEmpty())
        return;
    // Still being encoded: the path waits here until finishInBackground() takes it.
    if (s_placedGeneration != copy) {
        s_pendingSavedFile = filePath;
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* offered = clipboard->ownsClipboard() ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (offered == nullptr || !offered->hasFormat(QStringLiteral("image/png")))
        return;
    // The bytes are taken out first: setting new data replaces the offer they are read from.
    const QByteArray png = offered->data(QStringLiteral("image/png"));
    clipboard->setMimeData(imageData(png, filePath), QClipboard::Clipboard);
    // The clipboard now names the saved file, so the copy's own one is released.
    releaseFiles(false);
    KLOG_INFO(kCategory, QStringLiteral("Clipboard: the copy names the saved capture %1").arg(filePath));
}

ClipboardImageWriter::EncodeResult ClipboardImageWriter::encodeInBackground(const QImage& image, quint64 generation)
{
    EncodeResult result{PngWriter::encode(image), QString()};
    // Spares the disk write for a copy already overtaken. One overtaken after this check still
    // leaves a file, which finishInBackground() removes.
    if (!result.pngData.isEmpty() && generation == s_generation.load())
        result.filePath = writeFile(result.pngData);
    return result;
}

void ClipboardImageWriter::finishInBackground(const EncodeResult& result, quint64 generation)
{
    if (generation != s_generation.load()) {
        KLOG_INFO(kCategory, QStringLiteral("copyImageToClipboardAsync: superseded by a newer copy, discarding"));
        if (!result.filePath.isEmpty())
            QFile::remove(result.filePath);
        return;
    }
    if (result.pngData.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboardAsync: PNG encode failed"));
        return;
    }
    s_placedGeneration = generation;
    // Taken and cleared together, so the path cannot be applied to a later copy.
    const QString saved = std::exchange(s_pendingSavedFile, QString());
    if (saved.isEmpty()) {
        setClipboard(result.pngData, result.filePath, true, true);
        return;
    }
    if (!result.filePath.isEmpty())
        QFile::remove(result.filePath);
    setClipboard(result.pngData, saved, false, true);
}

void ClipboardImageWriter::setClipboard(const QByteArray& pngData, const QString& filePath, bool ownFile,
                                        bool encodedOffThread)
{
    watchClipboard();
    QGuiApplication::clipboard()->setMimeData(imageData(pngData, filePath), QClipboard::Clipboard);
    if (ownFile && !filePath.isEmpty())
        s_offered.append(filePath);
    // Older files go only now that the clipboard no longer names them. A saved file is not queued,
    // so it is not counted as the newest here.
    releaseFiles(ownFile && !filePath.isEmpty());
    KLOG_INFO(kCategory, QStringLiteral("Clipboard: %1 bytes PNG%2%3")
                             .arg(pngData.size())
                             .arg(filePath.isEmpty() ? QString() : QStringLiteral(" + file URL"))
                             .arg(encodedOffThread ? QStringLiteral(" (encoded off-thread)") : QString()));
}

void ClipboardImageWriter::releaseFiles(bool clipboardOffersNewest)
{
    // With a history of 10 and 12 queued files the two oldest go; without a clipboard manager one
    // stays, or none when the clipboard has moved on or names a saved file.
    const qsizetype kept = ClipboardManager::isRunning() ? kKeptForHistory : (clipboardOffersNewest ? 1 : 0);
    while (s_offered.size() > kept)
        QFile::remove(s_offered.takeFirst());
}

// Once, on the first copy: another owner of the clipboard releases the copy's file, and a quit all files.
void ClipboardImageWriter::watchClipboard()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The signal also comes for this program's own copies, which the ownership test lets pass.
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard] {
        if (!clipboard->ownsClipboard())
            releaseFiles(false);
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, clipboard,
                     &ClipboardImageWriter::removeClipboardFiles);
}
