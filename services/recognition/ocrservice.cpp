/*
 * Takes an image or a frame region through its checks into startRun, which either refuses it or
 * marks the service busy and starts the detection on the thread pool. The future watcher brings
 * the lines back to onDetectionFinished, which fills the clipboard, may hand the text to an
 * editor, clears the busy state and then reports. The label and source of the request wait in
 * members meanwhile, which works because m_busy admits one run at a time. Text for an editor
 * travels in a temporary file that is kept until the service is destroyed, since the editor reads
 * it on its own time.
 */
#include "ocrservice.h"

#include "analyticsevents.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "desktopentrycommand.h"
#include "logger.h"
#include "readingorder.h"
#include "settingsmanager.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QtConcurrent>

#include <filesystem>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("OcrService");
// Has to match the names handOffFilePath builds, or files from an earlier run would stay in the
// temporary folder.
const QString kHandOffPattern = QStringLiteral("kestrelio-ocr-*.txt");
constexpr int kMinimumSide = 2;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Goes through the file system's own byte encoding, so the standard library names the same file as
// Qt does.
std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}

OcrService::OcrService(CrossPlatformManager* platform, SettingsManager* settings, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_settings(settings)
{
    // Connected before a future is set, so the end of even a very short run is not missed.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &OcrService::onDetectionFinished);
    removeLeftOverHandOffFiles();
}

OcrService::~OcrService()
{
    // The worker calls the platform facade through a plain pointer, so the facade has to live
    // until this wait is over. The result of that last run is dropped: its finished signal is not
    // handled any more.
    if (m_watcher.isRunning())
        m_watcher.waitForFinished();
    for (const QString& path : std::as_const(m_handOffFiles))
        removeHandOffFile(QFileInfo(path));
}

bool OcrService::isBusy() const
{
    return m_busy;
}

bool OcrService::isAvailable() const
{
    return m_platform && m_platform->isTextDetectionAvailable();
}

void OcrService::performOcr(const QImage& image, const QString& sourceLabel)
{
    startRun(image, sourceLabel, AnalyticsEvents::ValOcrSourceImage);
}

void OcrService::performOcrOnFrameRegion(CaptureModel* model, int frameIndex, const QRect& nativeRect,
                                         const QString& sourceLabel)
{
    const QString region = AnalyticsEvents::ValOcrSourceRegion;
    if (!model) {
        refuse(QStringLiteral("null_model"), tr("OCR could not load the current frame."), sourceLabel, region);
        return;
    }
    // Tested before the frame is loaded, which spares the load for a stray click; a rectangle with
    // negative sides is refused here too.
    if (nativeRect.width() < kMinimumSide || nativeRect.height() < kMinimumSide) {
        refuse(QStringLiteral("tiny_region"), tr("The selected region is too small."), sourceLabel, region);
        return;
    }
    const QImage frame = model->loadFrameImage(frameIndex);
    if (frame.isNull()) {
        refuse(QStringLiteral("null_frame"), tr("OCR could not load the current frame."), sourceLabel, region);
        return;
    }
    // On a frame 1920 pixels wide, a rectangle from x 1900 with width 100 keeps 20 columns. A
    // remainder one pixel wide is not empty and passes here, but startRun then refuses it as
    // undersized.
    const QRect visible = nativeRect & frame.rect();
    if (visible.isEmpty()) {
        refuse(QStringLiteral("outside_bounds"), tr("The selected region is outside the image."), sourceLabel, region);
        return;
    }
    startRun(frame.copy(visible), sourceLabel, region);
}

void OcrService::startRun(const QImage& image, const QString& sourceLabel, const QString& ocrSource)
{
    // These refusals report the whole-image source whatever the request was.
    const QString imageSource = AnalyticsEvents::ValOcrSourceImage;
    // Comes before anything is stored, so the label and source of the running request stay intact;
    // the refusal carries the label of the new request.
    if (m_busy) {
        KLOG_WARN(kCategory, QStringLiteral("OCR already in progress, ignoring request"));
        refuse(QStringLiteral("busy"), tr("OCR is already running — please wait."), sourceLabel, imageSource);
        return;
    }
    if (!isAvailable()) {
        KLOG_WARN(kCategory, QStringLiteral("OCR unavailable on this system"));
        refuse(QStringLiteral("unavailable"), tr("OCR is not available on this system."), sourceLabel, imageSource);
        return;
    }
    if (image.isNull() || image.width() < kMinimumSide || image.height() < kMinimumSide) {
        KLOG_WARN(kCategory, QStringLiteral("OCR called with empty or undersized image"));
        refuse(QStringLiteral("empty_image"), tr("Nothing to read — the selected region is empty."), sourceLabel,
               imageSource);
        return;
    }

    // Set before the first signal, so a slot that asks for another run from busyChanged or
    // ocrStarted is refused as busy instead of starting a second one.
    m_busy = true;
    emit busyChanged();
    m_sourceLabel = sourceLabel;
    m_ocrSource = ocrSource;
    emit ocrStarted(sourceLabel);

    // The worker owns its pixels, so the caller's image may change or go while it runs.
    const QImage copy = image.copy();
    // The task captures this pointer and the image rather than the service, so the worker touches
    // no member that the service's own thread may change.
    CrossPlatformManager* platform = m_platform;
    m_watcher.setFuture(QtConcurrent::run([platform, copy] { return platform->detectTextLines(copy, true); }));
}

void OcrService::refuse(const QString& reasonCode, const QString& message, const QString& sourceLabel,
                        const QString& ocrSource)
{
    // The analytics event goes out before the failure signal, the same order as at the end of a
    // run. The busy state is left alone, because a refusal may arrive while another run is active.
    emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed, {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                                                                {AnalyticsEvents::KeyReason, reasonCode},
                                                                {AnalyticsEvents::KeyOcrSource, ocrSource}});
    emit ocrFailed(message, sourceLabel);
}

void OcrService::onDetectionFinished()
{
    // A task that ended without storing a result, for instance through an exception, is treated as
    // having found no lines; result() may only be asked for when there is one.
    const QList<TextLineRegion> lines =
        m_watcher.future().resultCount() > 0 ? m_watcher.result() : QList<TextLineRegion>();
    // Moved into locals because a slot on one of the signals below may start the next run, which
    // stores its own label and source in these members.
    const QString sourceLabel = std::exchange(m_sourceLabel, QString());
    const QString ocrSource = std::exchange(m_ocrSource, QString());

    // Lines that hold only white space are dropped in the joining, so they too end up as no text.
    const QString joined = joinLinesSorted(lines);
    QString clipboardText;
    if (joined.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("OCR completed with no text detected"));
        // With any other label the clipboard text stays empty, so what the user had on the
        // clipboard is kept and no editor opens.
        if (sourceLabel == TrayCaptureLabel)
            clipboardText = NoTextPlaceholder;
    } else {
        clipboardText = joined;
        // Done before the hand-off and the report, so the editor gets the same single line as the
        // clipboard and the counts describe that text.
        if (m_settings && m_settings->ocrRemoveLineBreaks())
            clipboardText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    bool editorLaunched = false;
    if (!clipboardText.isEmpty()) {
        // A clipboard exists only with a GUI application; without one the rest of the run still
        // completes.
        if (qGuiApp) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(clipboardText, QClipboard::Clipboard);
        }
        if (m_settings && m_settings->ocrOpenEditorAfterCopy())
            editorLaunched = handOffToEditor(clipboardText);
    }

    // Cleared after the copy and the hand-off but before the outcome is reported, so a slot on
    // ocrCompleted or ocrFailed finds the text in place and can start the next run.
    if (m_busy) {
        m_busy = false;
        emit busyChanged();
    }

    // Tests the joined lines and not clipboardText, which may hold the placeholder although
    // nothing was read.
    if (joined.isEmpty()) {
        emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed,
                               {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                                {AnalyticsEvents::KeyReason, QStringLiteral("no_text")},
                                {AnalyticsEvents::KeyOcrSource, ocrSource},
                                {AnalyticsEvents::KeyEditorLaunched, boolText(editorLaunched)}});
        emit ocrFailed(tr("No text detected in the selected region."), sourceLabel);
        return;
    }
    reportResult(clipboardText, sourceLabel, ocrSource, editorLaunched);
}

void OcrService::reportResult(const QString& clipboardText, const QString& sourceLabel, const QString& ocrSource,
                              bool editorLaunched)
{
    // Counts breaks in the copied text: three rows hold two breaks and give 3, but the same rows
    // give 1 when the setting turned the breaks into spaces.
    const int lineCount = int(clipboardText.count(QLatin1Char('\n'))) + 1;
    const int charCount = int(clipboardText.size());
    KLOG_INFO(kCategory, QStringLiteral("OCR completed: %1 lines, %2 chars (source=%3)")
                             .arg(lineCount)
                             .arg(charCount)
                             .arg(sourceLabel.isEmpty() ? QStringLiteral("<unspecified>") : sourceLabel));
    emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed,
                           {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValSuccess},
                            {AnalyticsEvents::KeyLinesFound, QString::number(lineCount)},
                            {AnalyticsEvents::KeyCharsFound, QString::number(charCount)},
                            {AnalyticsEvents::KeyOcrSource, ocrSource},
                            {AnalyticsEvents::KeyEditorLaunched, boolText(editorLaunched)}});
    emit ocrCompleted(lineCount, charCount, sourceLabel);
}

QString OcrService::joinLinesSorted(QList<TextLineRegion> lines)
{
    return ReadingOrder::rows(std::move(lines)).join(QLatin1Char('\n'));
}

// Returns whether an editor was started. The clipboard is already filled by then, so a failure
// here costs the user only the editor window.
bool OcrService::handOffToEditor(const QString& text)
{
    const QString path = handOffFilePath();
    QString error;
    if (!replaceFileContents(path, text.toUtf8(), &error)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to write temp OCR file: %1").arg(error));
        return false;
    }
    const bool launched = openInTextEditor(path);
    if (launched) {
        // The editor may open the file long after this call returns, so deletion waits for the
        // destructor.
        m_handOffFiles.append(path);
    } else {
        KLOG_WARN(kCategory, QStringLiteral("Failed to launch text editor; text is in clipboard"));
        removeHandOffFile(QFileInfo(path));
    }
    return launched;
}

QString OcrService::handOffFilePath()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("kestrelio-ocr-%1.txt").arg(stamp));
}

// The name lies in a folder every user writes to: the text goes to a new private file, which then
// takes the name's place. Whatever was planted under the name (a link included) is replaced, never
// written through, and a name another user's file holds in a sticky folder cannot be taken.
bool OcrService::replaceFileContents(const QString& path, const QByteArray& contents, QString* error)
{
    const QFileInfo target(path);
    // Created in the target's own folder, because a rename replaces a name in one step only within
    // one file system.
    QTemporaryFile file(target.dir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    // The flush moves buffered bytes into the file, so a full disk shows up before the rename
    // rather than after it. On each early return the temporary file deletes itself.
    if (!file.open() || file.write(contents) != contents.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    std::error_code failure;
    // QFile::rename refuses a name that already exists, while this call replaces it.
    std::filesystem::rename(nativePath(file.fileName()), nativePath(path), failure);
    if (failure) {
        *error = QString::fromLocal8Bit(failure.message().c_str());
        return false;
    }
    // Switched off only once the rename has succeeded, as the failure paths above rely on the
    // automatic removal.
    file.setAutoRemove(false);
    return true;
}

bool OcrService::openInTextEditor(const QString& filePath)
{
    // A configured editor that is missing or does not start leads to the default one, so false
    // means that the default did not start either.
    const QString editorPath = m_settings ? m_settings->ocrTextEditorPath() : QString();
    if (!editorPath.isEmpty()) {
        if (QFileInfo::exists(editorPath)) {
            if (openInCustomEditor(editorPath, filePath))
                return true;
            KLOG_WARN(kCategory, QStringLiteral("Configured OCR editor failed to launch, falling back to default: %1")
                                     .arg(editorPath));
        } else {
            KLOG_WARN(kCategory,
                      QStringLiteral("Configured OCR editor not found, using system default: %1").arg(editorPath));
        }
    }
    return openInPlatformDefaultEditor(filePath);
}

bool OcrService::openInCustomEditor(const QString& editorPath, const QString& filePath)
{
    if (editorPath.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        const QStringList command = DesktopEntryCommand::forFile(editorPath, filePath);
        // The emptiness test has to come first, since first() needs at least one element.
        return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
    }
    const QFileInfo editor(editorPath);
    // Directories usually carry the execute permission as well, so that test alone would let them
    // through.
    if (!editor.isFile() || !editor.isExecutable())
        return false;
    // The absolute path keeps a bare file name from being looked up in PATH, where another program
    // might answer to it.
    return QProcess::startDetached(editor.absoluteFilePath(), {filePath});
}

bool OcrService::openInPlatformDefaultEditor(const QString& filePath)
{
    // True means only that xdg-open was started; whether it then finds an application is not known
    // here.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {filePath});
}

void OcrService::removeLeftOverHandOffFiles()
{
    const QDir folder(QDir::tempPath());
    int removed = 0;
    // The filter skips links and folders, and removeHandOffFile checks again because the
    // destructor calls it with paths that did not pass this filter.
    const QFileInfoList files = folder.entryInfoList({kHandOffPattern}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (removeHandOffFile(file))
            ++removed;
    }
    if (removed > 0)
        KLOG_DEBUG(kCategory, QStringLiteral("Removed %1 left-over OCR temp file(s)").arg(removed));
}

// Only a regular file of this user goes: a link or another user's file planted under the name stays.
bool OcrService::removeHandOffFile(const QFileInfo& file)
{
    // isFile() follows links and is true for a link to a regular file, hence the separate link
    // test. The owner is compared with the real user id of this process.
    return file.isFile() && !file.isSymLink() && file.ownerId() == ::getuid()
           && QFile::remove(file.absoluteFilePath());
}
