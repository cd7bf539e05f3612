/*
 * Keeps the state of one open capture and ties the capture model, the annotation rows, the undo
 * stack and the file writer together. Title, size and frame changes asked for from outside go to
 * the command stack, while the apply methods and the plain setters write a field and signal a real
 * change. Selection, padding and artboard follow one another through guarded updates that end once
 * they agree. A save passes the checks of saveAsync, takes a snapshot on the document's thread, is
 * written by a pool worker and ends in finishWrite, which compares the snapshot's undo position
 * with the present one.
 */
#include "document.h"

#include "annotation.h"
#include "annotationclipboardmanager.h"
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturefilename.h"
#include "displaytitle.h"
#include "documentsavecache.h"
#include "documentsavepool.h"
#include "documentserializer.h"
#include "exportcache.h"
#include "gpuinfo.h"
#include "itemgrab.h"
#include "kescaptureformat.h"
#include "logger.h"
#include "propertymetadatacollector.h"
#include "transformhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("Document");
// How long a save waits for the canvas to hand over its thumbnail.
constexpr int kThumbnailGrabTimeoutMs = 3000;

// Six significant digits for log texts, without trailing zeros: 1.50 gives "1.5", and 1234567
// gives "1.23457e+06".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Sets the two choices and leaves the indices as ToggleOption initialises them, so nothing is
// selected here explicitly.
ToggleOption defaultWindowChrome()
{
    ToggleOption chrome;
    chrome.options = {{QStringLiteral("macOS"), QStringLiteral("icons/chrome_macos.qml"), QStringLiteral("chrome")},
                      {QStringLiteral("Windows"), QStringLiteral("icons/chrome_windows.qml"), QStringLiteral("chrome")}};
    return chrome;
}

// The padded rectangle around the selection, inclusive edges.
QRect paddedRect(const QRect& mask, int left, int top, int right, int bottom)
{
    // QRect's right() is left + width - 1, and its two-point constructor takes such inclusive
    // corners, so the paddings are added without a correction. A mask at 10,10 of 100x50 ends at
    // 109,59; with 5 on every side the result runs from 5,5 to 114,64, which is 110x60.
    return QRect(QPoint(mask.left() - left, mask.top() - top), QPoint(mask.right() + right, mask.bottom() + bottom));
}

// Tells whether the value differed, so that a setter signals only a real change. That also ends
// the loop when a binding or a sync between padding and artboard writes back the value it has just
// read. The comparison is the type's own ==, exact for plain numbers.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}

// The helpers are created before the capture model is connected, because the handlers and the
// first updates below reach into them. The initial size and title are written without the command
// stack, so a new document starts with no undo step for them.
Document::Document(CaptureModel* captureModel, QObject* parent)
    : QObject(parent)
    , m_windowChrome(defaultWindowChrome())
    , m_createdAt(QDateTime::currentDateTime())
    , m_modifiedAt(m_createdAt)
    , m_saveCache(std::make_shared<DocumentSaveCache>())
    , m_captureModel(captureModel)
{
    m_compositionModel = new CompositionModel(captureModel, this);
    m_compositionModel->setEntryEncoder(DocumentSerializer::bundleEntryEncoder());
    m_commandStack = new DocumentCommandStack(this, this);
    m_exportCache = new ExportCache(m_commandStack, this);
    m_assetManager = new AssetManager(this);
    m_assetManager->setDocument(this);
    m_clipboardManager = new AnnotationClipboardManager(this, this);

    m_dimensions = QSize(0, 0);
    if (m_captureModel) {
        // As its parent, the document deletes the capture model together with itself from here on.
        m_captureModel->setParent(this);
        m_captureModel->setDocument(this);
        connectCaptureModel();
        // Called directly because whatever the capture model signalled before it was connected has
        // been missed. A model that already holds a selection thus gives the document its size,
        // canvas and artboard at once.
        updateDimensionsFromCapture();
        updateCanvasSizeFromCapture();
        initializeArtboardFromCapture();
    }

    m_title = DocumentSerializer::generateCaptureBaseName(m_createdAt);
    connectCommandStack();
    // The command stack passes on the geometry changes of each annotation that the model
    // announces. The id is captured by value, as the annotation's own signal does not carry it
    // here. The connection ends with either the annotation or the command stack, whichever goes
    // first.
    connect(m_compositionModel, &CompositionModel::annotationAdded, this,
            [this](const QString& annotationId, Annotation* annotation) {
                if (!annotation)
                    return;
                connect(annotation, &Annotation::geometryChanged, m_commandStack,
                        [this, annotationId] { emit m_commandStack->annotationGeometryChanged(annotationId); });
            });
    KLOG_INFO(kCategory, QStringLiteral("Created new document: %1").arg(Logger::quoted(m_title)));
}

// The signal goes out while the members and child objects still exist; QObject deletes the
// children after this body. A listener may read the document during the signal but must not keep
// the pointer.
Document::~Document()
{
    KLOG_INFO(kCategory, QStringLiteral("Destroying document: %1").arg(Logger::quoted(m_title)));
    emit documentClosed();
}

// Needs m_captureModel to be set: neither the connections nor onCaptureFinalizationPendingChanged
// check for null. The constructor calls it inside its own check.
void Document::connectCaptureModel()
{
    // isDirty() of a document without a save depends on hasScreenshot(), so a new screenshot can
    // change the answer without any edit.
    connect(m_captureModel, &CaptureModel::screenshotChanged, this, &Document::isDirtyChanged);
    connect(m_captureModel, &CaptureModel::captureFramesFinalized, this, &Document::onCaptureFramesFinalized);
    connect(m_captureModel, &CaptureModel::finalEncodeFinished, this, &Document::onFinalEncodeFinished);
    connect(m_captureModel, &CaptureModel::captureFinalizationPendingChanged, this,
            &Document::onCaptureFinalizationPendingChanged);
    // A new selection changes both the logical size and the artboard. When setArtboardRect itself
    // caused the selection change, recomputeArtboardFromPadding finds the artboard equal to the
    // mask and stops there.
    connect(m_captureModel, &CaptureModel::currentSelectionChanged, this, [this] {
        updateDimensionsFromCapture();
        recomputeArtboardFromPadding();
        touch();
    });
    connect(m_captureModel, &CaptureModel::compositeCaptureReady, this, &Document::setupCompositeAnnotations);
    connect(m_captureModel, &CaptureModel::compositeThumbnailReady, this, &Document::setThumbnailImage);
    connect(m_captureModel, &CaptureModel::currentFrameChanged, this, [this] {
        touch();
        updateCanvasSizeFromCapture();
    });
}

// Signals are chained to signals of the same meaning, so a view can listen to the document alone.
// The exception is assetReleased, which starts the clean-up of an image.
void Document::connectCommandStack()
{
    connect(m_commandStack, &DocumentCommandStack::dirtyChanged, this, &Document::isDirtyChanged);
    connect(m_commandStack, &DocumentCommandStack::canUndoChanged, this, &Document::canUndoChanged);
    connect(m_commandStack, &DocumentCommandStack::canRedoChanged, this, &Document::canRedoChanged);
    connect(m_commandStack, &DocumentCommandStack::undoTextChanged, this, &Document::undoTextChanged);
    connect(m_commandStack, &DocumentCommandStack::redoTextChanged, this, &Document::redoTextChanged);
    connect(m_commandStack, &DocumentCommandStack::currentFrameChanged, this, &Document::currentFrameChanged);
    connect(m_commandStack, &DocumentCommandStack::assetReleased, this, &Document::releaseAssetIfUnused);
}

// A discarded undo step no longer holds its asset; the image goes once no annotation shows it.
void Document::releaseAssetIfUnused(const QString& assetId)
{
    // Several annotations may carry the same asset id. While one of them is left, the id is in the
    // referenced set and the image stays. The second test covers an asset that has already been
    // removed.
    if (getReferencedAssetIds().contains(assetId) || !m_assetManager->hasAsset(assetId))
        return;
    m_assetManager->removeAsset(assetId);
}

int Document::currentFrame() const
{
    return m_captureModel ? m_captureModel->currentFrameIndex() : 0;
}

// Three steps decide: edits on the command stack make it dirty in any case; without them a saved
// document is not; one without a save is dirty as soon as it holds a screenshot. An empty new
// document therefore closes without unsaved content.
bool Document::isDirty() const
{
    if (m_commandStack->isDirty())
        return true;
    if (m_isSaved)
        return false;
    return m_captureModel && m_captureModel->hasScreenshot();
}

// Finalization counts as saving, because a save asked for in that time is held back until the
// frames are ready and has set no writing flag yet.
bool Document::isSaving() const
{
    return m_isWritingFile || (m_captureModel && m_captureModel->captureFinalizationPending());
}

bool Document::canUndo() const
{
    return m_commandStack->undoStack()->canUndo();
}

bool Document::canRedo() const
{
    return m_commandStack->undoStack()->canRedo();
}

QString Document::undoText() const
{
    return m_commandStack->undoStack()->undoText();
}

QString Document::redoText() const
{
    return m_commandStack->undoStack()->redoText();
}

QString Document::displayTitle() const
{
    return DisplayTitle::elided(m_title);
}

// Hands the change to the command stack and leaves m_title alone; applyTitle is the method that
// writes the field and signals. Code that must not go through the stack uses the apply method, as
// updateDimensionsFromCapture does for the size.
void Document::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_commandStack->setTitle(title);
    KLOG_DEBUG(kCategory, QStringLiteral("Title change requested: %1").arg(Logger::quoted(title)));
}

void Document::setDimensions(const QSize& dimensions)
{
    if (dimensions == m_dimensions)
        return;
    m_commandStack->setDimensions(dimensions);
    KLOG_DEBUG(kCategory,
               QStringLiteral("Dimensions change requested: %1x%2").arg(dimensions.width()).arg(dimensions.height()));
}

// Without a capture model there is no frame to change and the request is dropped, in line with
// currentFrame(), which then answers 0.
void Document::setCurrentFrame(int frame)
{
    if (!m_captureModel || m_captureModel->currentFrameIndex() == frame)
        return;
    m_commandStack->setCurrentFrame(frame);
    KLOG_DEBUG(kCategory, QStringLiteral("Frame change requested: %1").arg(frame));
}

void Document::applyTitle(const QString& title)
{
    if (assign(m_title, title))
        emit titleChanged();
}

void Document::applyDimensions(const QSize& dimensions)
{
    if (assign(m_dimensions, dimensions))
        emit dimensionsChanged();
}

void Document::setCanvasWidth(int width)
{
    if (!assign(m_canvasWidth, width))
        return;
    emit canvasWidthChanged();
    emit canvasSizeChanged();
}

void Document::setCanvasHeight(int height)
{
    if (!assign(m_canvasHeight, height))
        return;
    emit canvasHeightChanged();
    emit canvasSizeChanged();
}

// This setter, like the other appearance setters below, writes its field directly. It puts nothing
// on the command stack and does not move the modification time, so a caller that wants either has
// to see to it.
void Document::setSpotlightColor(const QColor& color)
{
    if (!assign(m_spotlightColor, color))
        return;
    emit spotlightColorChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Spotlight color changed: %1").arg(color.name()));
}

void Document::setBackgroundColor(const QColor& color)
{
    if (!assign(m_backgroundColor, color))
        return;
    emit backgroundColorChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Background color changed: %1").arg(color.name()));
}

void Document::setArtboardRect(const ArtboardRect& rect)
{
    if (rect == m_artboardRect)
        return;
    // A move alone is stored and signalled but not passed on. Only a new width or height changes
    // the padding or the selection.
    const bool resized = rect.width != m_artboardRect.width || rect.height != m_artboardRect.height;
    m_artboardRect = rect;
    emit artboardRectChanged();
    if (!resized || !m_captureModel || m_suppressArtboardSync)
        return;

    // With a background, the space around the selection is padding, so the paddings are derived
    // from the new rectangle. Without one the artboard is the selection itself, and the capture
    // model takes the rectangle over.
    if (backgroundEnabled())
        updatePaddingFromArtboard(QRect(rect.x, rect.y, rect.width, rect.height));
    else
        m_captureModel->updateCurrentSelection(rect.x, rect.y, rect.width, rect.height);
}

void Document::setBackgroundFill(const BackgroundFill& fill)
{
    if (fill == m_backgroundFill)
        return;
    // Read before the field is replaced, since backgroundEnabled() answers from the present state.
    // Only switching the background on or off moves the artboard, which is the mask with padding
    // in one case and the bare mask in the other; a new colour or type within the same state
    // leaves it.
    const bool wasEnabled = backgroundEnabled();
    m_backgroundFill = fill;
    emit backgroundFillChanged();
    if (wasEnabled != backgroundEnabled())
        recomputeArtboardFromPadding();
    KLOG_DEBUG(kCategory, QStringLiteral("Background fill changed to type: %1").arg(fill.type));
}

void Document::setWindowChrome(const ToggleOption& chrome)
{
    if (assign(m_windowChrome, chrome))
        emit windowChromeChanged();
}

// The four padding setters share this and pass their signal as a member pointer. It does not
// recompute the artboard: recomputeArtboardFromPadding and updatePaddingFromArtboard set several
// paddings in a row and would be called again halfway through.
void Document::setPadding(int& field, int value, void (Document::*changed)())
{
    if (assign(field, value))
        emit(this->*changed)();
}

void Document::setPaddingTop(int padding)
{
    setPadding(m_paddingTop, padding, &Document::paddingTopChanged);
}

void Document::setPaddingRight(int padding)
{
    setPadding(m_paddingRight, padding, &Document::paddingRightChanged);
}

void Document::setPaddingBottom(int padding)
{
    setPadding(m_paddingBottom, padding, &Document::paddingBottomChanged);
}

void Document::setPaddingLeft(int padding)
{
    setPadding(m_paddingLeft, padding, &Document::paddingLeftChanged);
}

void Document::setFrameRotation(int degrees)
{
    if (!assign(m_frameRotation, degrees))
        return;
    emit frameRotationChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Frame rotation changed: %1").arg(degrees));
}

void Document::setFrameFlipX(bool flip)
{
    if (!assign(m_frameFlipX, flip))
        return;
    emit frameFlipXChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Frame flipX changed: %1").arg(flip ? "true" : "false"));
}

void Document::setFrameFlipY(bool flip)
{
    if (!assign(m_frameFlipY, flip))
        return;
    emit frameFlipYChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Frame flipY changed: %1").arg(flip ? "true" : "false"));
}

void Document::setShadowBlur(double blur)
{
    if (assign(m_shadowBlur, blur))
        emit shadowBlurChanged();
}

void Document::setShadowOffsetX(double offset)
{
    if (assign(m_shadowOffsetX, offset))
        emit shadowOffsetXChanged();
}

void Document::setShadowOffsetY(double offset)
{
    if (assign(m_shadowOffsetY, offset))
        emit shadowOffsetYChanged();
}

void Document::setShadowColor(const QColor& color)
{
    if (assign(m_shadowColor, color))
        emit shadowColorChanged();
}

void Document::setArtboardShadow(const Shadow& shadow)
{
    if (assign(m_artboardShadow, shadow))
        emit artboardShadowChanged();
}

void Document::setCornerRadius(int radius)
{
    if (assign(m_cornerRadius, radius))
        emit cornerRadiusChanged();
}

void Document::setBackgroundCornerRadius(int radius)
{
    if (assign(m_backgroundCornerRadius, radius))
        emit backgroundCornerRadiusChanged();
}

// Once an imported image has a file of its own it is an ordinary document, and saveAsync no longer
// asks for a target. An empty path leaves the mark in place.
void Document::setFilePath(const QString& path)
{
    m_filePath = path;
    if (m_isImportedImage && !path.isEmpty()) {
        m_isImportedImage = false;
        emit isImportedImageChanged();
    }
}

void Document::setIsOcrCapture(bool ocr)
{
    if (!assign(m_isOcrCapture, ocr))
        return;
    // The model learns of the flag before the signal goes out, so a listener that looks at both
    // finds them in agreement.
    if (m_captureModel)
        m_captureModel->setOcrCapture(ocr);
    emit isOcrCaptureChanged();
}

void Document::setIsImportedImage(bool imported)
{
    if (assign(m_isImportedImage, imported))
        emit isImportedImageChanged();
}

void Document::markAsClean()
{
    // Set before setClean(), whose dirtyChanged is forwarded as isDirtyChanged. A listener that
    // then asks isDirty() would otherwise still get true for a first save, because of the
    // screenshot.
    m_isSaved = true;
    m_commandStack->setClean();
    emit isSavedChanged();
    emit isDirtyChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Document marked as clean: %1").arg(Logger::quoted(m_title)));
}

// An invalid time, as from a file without one, leaves the present value. The creation time also
// feeds the default file name in prepareSavePath, so restoring it changes what that method
// proposes for a document without a path.
void Document::restoreTimestamps(const QDateTime& createdAt, const QDateTime& modifiedAt)
{
    if (createdAt.isValid())
        m_createdAt = createdAt;
    if (modifiedAt.isValid() && modifiedAt != m_modifiedAt) {
        m_modifiedAt = modifiedAt;
        emit modifiedAtChanged();
    }
}

// The target is the requested path, else the document's own, else a name made from the creation
// time in the default folder. The result ends in the capture extension in every case, so callers
// must use the returned path and not the one they passed.
QString Document::prepareSavePath(const QString& requested) const
{
    QString path = requested.isEmpty() ? m_filePath : requested;
    if (path.isEmpty()) {
        const QString folder = DocumentSerializer::getDefaultCapturesDirectory();
        const QString name = DocumentSerializer::generateCaptureFilename(m_createdAt);
        path = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    }
    if (path.endsWith(KescaptureFormat::extension()))
        return path;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot counts as the start of an extension only when it lies in the file name. In
    // /tmp/shot.png the dot at 9 follows the last slash at 4, and the path is cut to /tmp/shot. In
    // /tmp/v1.2/shot the dot at 7 precedes the slash at 9 and nothing is cut. With neither
    // character both searches give -1 and the path stays whole.
    if (dot > path.lastIndexOf(QLatin1Char('/')))
        path.truncate(dot);
    return path + KescaptureFormat::extension();
}

QString Document::pathBeside() const
{
    return CaptureFileName::firstFree(prepareSavePath(QString()), [](const QString& path) {
        // exists() follows links and answers false for one whose target is gone. The second test
        // counts the name of such a link as taken too.
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    });
}

// Asks the disk at each call, since the file can be moved or deleted while the document is open.
bool Document::hasThumbnail() const
{
    return !m_filePath.isEmpty() && QFileInfo::exists(m_filePath) && m_isSaved;
}

// True while the first save is under way or waiting for the frames and will hold everything the
// document contains. Imported images and OCR captures are left out, and so is a save whose
// thumbnail is still being grabbed, because that grab needs the canvas.
bool Document::canContinueInitialSaveInBackground() const
{
    if (m_isSaved || m_isImportedImage || m_isOcrCapture)
        return false;
    const bool finalizing = m_captureModel && m_captureModel->captureFinalizationPending();
    if ((!m_isWritingFile && !finalizing) || m_isCapturingThumbnail)
        return false;
    if (m_commandStack->isDirty())
        return false;
    // While the frames are still being finalized no snapshot exists, so a later write takes the
    // document as it stands then.
    if (!m_isWritingFile)
        return true;
    // Once writing, the worker holds a snapshot. Content changed after startWrite noted its
    // version and undo index is not in the file being written.
    return m_commandStack->contentVersion() == m_savedContentVersion
           && m_commandStack->isContentEquivalent(m_savedUndoIndex);
}

void Document::saveAsync(const QUrl& url)
{
    // An empty URL, or one that is not a local file, gives an empty path. That means the
    // document's own file or, without one, the default name.
    saveAsync(url.toLocalFile());
}

void Document::keepStoredFields(const StoredFields& manifest, const StoredFields& section)
{
    m_storedManifestFields = manifest;
    m_storedSectionFields = section;
}

void Document::setLoadDamage(const QStringList& messages)
{
    if (messages == m_loadDamage)
        return;
    m_loadDamage = messages;
    emit loadDamageChanged();
}

// The messages are expected without a final full stop, which is added here: "A" and "B" become
// "A." and "B." on two lines. An empty list gives an empty text rather than a lone stop.
QString Document::loadDamageText() const
{
    return m_loadDamage.isEmpty() ? QString() : m_loadDamage.join(QStringLiteral(".\n")) + QLatin1Char('.');
}

void Document::confirmOverwriteDamagedFile()
{
    setLoadDamage({});
}

// Each check either answers with a signal or holds the request back, and only a request that
// passes them all reaches startWrite. Callers learn the result from the signals, as the method
// returns before anything is written.
void Document::saveAsync(const QString& path)
{
    // The comparison uses the path that would really be written: an empty request stands for the
    // document's own file, and a different extension is replaced first. Both sides are made
    // absolute so that a relative spelling of the same file matches. Saving under another name
    // stays possible.
    if (isReadProtected() && !m_filePath.isEmpty()
        && QFileInfo(prepareSavePath(path)).absoluteFilePath() == QFileInfo(m_filePath).absoluteFilePath()) {
        KLOG_WARN(kCategory, QStringLiteral("Refusing to replace a file whose damaged content was not loaded: %1")
                                 .arg(Logger::quoted(m_filePath)));
        emit damagedFileProtected(m_filePath);
        return;
    }
    // An imported image has no capture file yet, and without this check prepareSavePath would
    // quietly put it into the default folder under a generated name.
    if (path.isEmpty() && m_filePath.isEmpty() && m_isImportedImage) {
        emit saveAsNeeded();
        return;
    }
    // One write at a time: m_savedContentVersion, m_savedUndoIndex and the writing flag describe a
    // single save, and a second would overwrite them before finishWrite has run for the first.
    if (m_isWritingFile) {
        KLOG_WARN(kCategory, QStringLiteral("Save already in progress, ignoring duplicate request"));
        emit saveAlreadyInProgress();
        return;
    }
    if (m_captureModel && m_captureModel->captureFinalizationPending()) {
        // One request is held, not a queue. A later request replaces the path only when it names
        // one: after a save to /a/shot, a plain save still goes to /a/shot, while a save to
        // /b/shot takes its place.
        if (!m_hasPendingSave) {
            m_hasPendingSave = true;
            m_pendingSavePath = path;
        } else if (!path.isEmpty()) {
            m_pendingSavePath = path;
        }
        // The request is stored before this call, so that a finalization ending within it already
        // finds the save to resume in onCaptureFramesFinalized.
        m_captureModel->beginPostCaptureWork();
        return;
    }
    startWrite(path);
}

void Document::startWrite(const QString& requested)
{
    m_saveFailureReason.clear();
    // Raised before the snapshot and the started signal, so a handler that asks for another save
    // is turned away by saveAsync instead of starting a second write.
    m_isWritingFile = true;
    emit isWritingFileChanged();
    emit isSavingChanged();
    const QString target = prepareSavePath(requested);
    emit documentSaveStarted(target);

    // The document is read here, on its own thread. The worker gets the snapshot and does not
    // touch the document, which can be edited on while the file is written.
    DocumentSaveSnapshot snapshot = DocumentSerializer().createSaveSnapshot(this, m_thumbnailImage);
    // The raw frame is passed on as a path, with the future of its pending write and its canvas
    // size. The writer can then wait for the file and decode it without asking the capture model
    // from another thread.
    if (m_thumbnailFromFrame && m_captureModel) {
        const int frame = m_captureModel->currentFrameIndex();
        snapshot.thumbnailFramePath = m_captureModel->resolveFramePath(frame);
        snapshot.thumbnailFrameWrite = m_captureModel->frames().value(frame).pendingWrite;
        snapshot.thumbnailFrameSize = m_captureModel->frameCanvasSize(frame);
    }
    // Nothing has been handed to a worker yet, so the flag is taken back here. The completed
    // signal follows the error, as it does in finishWrite, so a listener that noted the start also
    // hears the end.
    if (!snapshot.isValid) {
        m_isWritingFile = false;
        emit isWritingFileChanged();
        emit isSavingChanged();
        emit documentSaveError(snapshot.errorMessage, QStringLiteral("save snapshot"));
        emit documentSaveCompleted(target);
        return;
    }
    // Taken in the same turn as the snapshot, so the two numbers name exactly the content being
    // written. The local copies travel with this save to finishWrite; the members serve
    // canContinueInitialSaveInBackground meanwhile.
    const int savedContentVersion = m_commandStack->contentVersion();
    const int savedUndoIndex = m_commandStack->undoStack()->index();
    m_savedContentVersion = savedContentVersion;
    m_savedUndoIndex = savedUndoIndex;
    // Unset or not a number gives 0, and the worker then starts without waiting. The delay runs on
    // the worker, so the interface stays responsive during it.
    const int delayMs = qEnvironmentVariableIntValue("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");

    // The worker answers with what failed and why, or a null failure when the save succeeded.
    auto* watcher = new QFutureWatcher<WriteOutcome>(this);
    // Connected before setFuture, so that even a very quick save is not missed. The handler runs
    // on the document's thread. The watcher is a child of the document: if the document goes
    // first, finishWrite is not called.
    connect(watcher, &QFutureWatcher<WriteOutcome>::finished, this,
            [this, watcher, target, savedContentVersion, savedUndoIndex] {
                finishWrite(watcher->result(), target, savedContentVersion, savedUndoIndex);
                watcher->deleteLater();
            });
    // Everything is captured by value and nothing refers to the document, so the write does not
    // depend on the document outliving it.
    watcher->setFuture(QtConcurrent::run(DocumentSavePool::instance(), [snapshot, target, delayMs] {
        if (delayMs > 0)
            QThread::msleep(ulong(delayMs));
        DocumentSerializer serializer;
        QString failure;
        // Without a receiver object the lambda runs at once on the worker, where the referenced
        // string lives. Every message is logged, but the first one that is not empty is kept as
        // the answer.
        QObject::connect(&serializer, &DocumentSerializer::error, [&failure](const QString& message, const QString& source) {
            KLOG_ERROR(QStringLiteral("DocumentSerializer"), QStringLiteral("%1 (%2)").arg(message, source));
            if (failure.isEmpty())
                failure = message;
        });
        if (serializer.saveDocument(snapshot, target))
            return WriteOutcome{};
        // A failure without a message is given a text here, because finishWrite takes a null
        // failure for success.
        return WriteOutcome{failure.isEmpty() ? QStringLiteral("Failed to save document") : failure,
                            serializer.failureReason()};
    }));
}

// Runs on the document's thread once the worker is done. The state is settled first and the
// signals come after it, so handlers see the new path, the cleared flag and the right dirty state.
void Document::finishWrite(const WriteOutcome& outcome, const QString& target, int savedContentVersion,
                           int savedUndoIndex)
{
    const QString& failure = outcome.failure;
    const bool saved = failure.isNull();
    m_saveFailureReason = outcome.reason;
    if (saved) {
        KLOG_INFO(kCategory, QStringLiteral("Document saved successfully to: %1").arg(Logger::quoted(target)));
        setFilePath(target);
        setLoadDamage({});
        // Both must match: the content version and the undo position of the snapshot. Only then
        // does the file hold what the document shows now.
        if (m_commandStack->contentVersion() == savedContentVersion
            && m_commandStack->isContentEquivalent(savedUndoIndex)) {
            markAsClean();
        } else {
            // The saved state is that of the snapshot, not the present one, so edits made while
            // the worker was writing still count as unsaved. The document is nevertheless marked
            // as saved, since it now has a file.
            m_commandStack->setSavedState(savedContentVersion, savedUndoIndex);
            if (!m_isSaved) {
                m_isSaved = true;
                emit isSavedChanged();
                emit isDirtyChanged();
            }
        }
    } else {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to save document asynchronously: %1").arg(failure));
    }
    // Lowered before the result is signalled, so a handler can start the next save straight away.
    m_isWritingFile = false;
    emit isWritingFileChanged();
    emit isSavingChanged();
    // The reason comes first: a toast that cuts a long text still shows it.
    if (saved)
        emit documentSaved(target);
    else if (outcome.reason.isEmpty())
        emit documentSaveError(QStringLiteral("%1: %2").arg(failure, QDir::toNativeSeparators(target)),
                               QStringLiteral("async save"));
    else
        emit documentSaveError(
            QStringLiteral("%1. %2: %3").arg(outcome.reason, failure, QDir::toNativeSeparators(target)),
            QStringLiteral("async save"));
    emit documentSaveCompleted(target);
    // Decided after the signals, whose handlers may have moved or deleted the file.
    if (std::exchange(m_framesReplacedWhileWriting, false) && saved && takesReplacedFrames())
        saveAsync(QString());
    else if (!awaitsFinalFrames())
        releaseSavedThumbnail();
}

// Frees the picture once no further save will need it. Clearing the frame mark as well keeps a
// later save from taking the raw frame because of an old choice.
void Document::releaseSavedThumbnail()
{
    m_thumbnailImage = QImage();
    m_thumbnailFromFrame = false;
}

// Saved, unchanged since, and still there: a file the user deleted meanwhile stays deleted.
bool Document::takesReplacedFrames() const
{
    return m_isSaved && !isDirty() && !m_filePath.isEmpty() && QFileInfo::exists(m_filePath);
}

// While this holds, another save may follow without the user's doing, and it needs the thumbnail
// of the last one. The thumbnail is therefore released only when neither a replaced frame nor a
// running encode is left.
bool Document::awaitsFinalFrames() const
{
    return m_framesReplacedWhileWriting || (m_captureModel && m_captureModel->finalEncodePending());
}

// A saved document takes a frame as finally encoded at once, with the thumbnail of its last save; one
// with unsaved changes takes it with its next save, and a deleted one never.
void Document::onFinalEncodeFinished(bool replaced)
{
    // The snapshot being written may hold the frame as it was before. The news is kept for
    // finishWrite, and joined with or, so that a later encode that replaced nothing does not erase
    // an earlier one that did.
    if (m_isWritingFile) {
        m_framesReplacedWhileWriting = m_framesReplacedWhileWriting || replaced;
        return;
    }
    if (replaced && takesReplacedFrames())
        saveAsync(QString());
    else if (!awaitsFinalFrames())
        releaseSavedThumbnail();
}

void Document::onCaptureFramesFinalized()
{
    if (!m_hasPendingSave)
        return;
    // The request is copied and cleared before saveAsync runs, because saveAsync may hold it back
    // again. Clearing afterwards would lose that new request.
    const QString path = m_pendingSavePath;
    m_hasPendingSave = false;
    m_pendingSavePath.clear();
    saveAsync(path);
}

void Document::onCaptureFinalizationPendingChanged()
{
    // A request still held when finalization ends was not taken up by onCaptureFramesFinalized, so
    // it is dropped and not written. The capture model must therefore signal the finished frames
    // before it lowers its pending flag.
    if (!m_captureModel->captureFinalizationPending() && m_hasPendingSave) {
        m_hasPendingSave = false;
        m_pendingSavePath.clear();
    }
    emit isSavingChanged();
}

void Document::saveWithThumbnailAsync(QQuickItem* item, const QUrl& url)
{
    saveWithThumbnailAsync(item, url.toLocalFile());
}

// Chooses the source of the thumbnail and then goes on to saveAsync. The picture comes from the
// raw frame when that frame is still being stored, when the item has no size or when the grab
// fails, and from the item otherwise.
void Document::saveWithThumbnailAsync(QQuickItem* item, const QString& path)
{
    // Unlike saveAsync, this refuses a request during finalization instead of holding it back,
    // since a grab now could not stand for the final frames.
    if (m_isWritingFile || m_isCapturingThumbnail
        || (m_captureModel && m_captureModel->captureFinalizationPending())) {
        emit saveAlreadyInProgress();
        return;
    }
    // saveAsync makes the same check, but only after the grab. Asking here spares a grab for a
    // save that first needs a target.
    if (path.isEmpty() && m_filePath.isEmpty() && m_isImportedImage) {
        emit saveAsNeeded();
        return;
    }
    // Until a frame's file is stored the editor shows no picture of it: the writer waits for the file
    // and makes the thumbnail from it.
    const bool frameBeingStored =
        m_captureModel && !m_captureModel->frames().value(m_captureModel->currentFrameIndex()).pendingWrite.isFinished();
    if (frameBeingStored) {
        KLOG_INFO(kCategory, QStringLiteral("Frame still being stored, using raw frame for thumbnail"));
        takeCurrentFrameAsThumbnail();
        saveAsync(path);
        return;
    }
    if (!item || item->width() <= 0 || item->height() <= 0) {
        KLOG_INFO(kCategory, QStringLiteral("No exportable content available, using raw frame for thumbnail"));
        takeCurrentFrameAsThumbnail();
        saveAsync(path);
        return;
    }
    // Set before the events are processed, so that a second request arriving among them is turned
    // away. Processing them lets the handlers of the signal, queued ones included, take effect
    // before the item is grabbed.
    m_isCapturingThumbnail = true;
    emit isCapturingThumbnailChanged();
    QCoreApplication::processEvents();

    const double ratio = item->window() ? item->window()->devicePixelRatio() : 1.0;
    // Keeps the longer side within 2048 device pixels and does not enlarge. An item of 2048x1024
    // at pixel ratio 2 gets 2048 / 4096 = 0.5 and is asked for at 1024x512; one of 800x600 at
    // ratio 1 would get 2.56 and stays at 1.
    const double scale = qMin(1.0, 2048.0 / (qMax(item->width(), item->height()) * ratio));
    const QSize targetSize(int(item->width() * scale), int(item->height() * scale));
    // A window that does not render (covered, on another desktop) never delivers its grab: the save
    // then goes on with the raw frame, so that it never waits for good and keeps the document busy.
    const auto pending = std::make_shared<bool>(true);
    // Called by the grab and by the timer, whichever comes first. Both hold a copy of this lambda,
    // so the flag lives in shared memory, and the exchange lets the first call through and ends
    // the other. Without it the document would be saved twice. A null image means a failed grab or
    // the timeout.
    const auto proceed = [this, path, pending](const QImage& image) {
        if (!std::exchange(*pending, false))
            return;
        if (image.isNull()) {
            KLOG_WARN(kCategory, QStringLiteral("Thumbnail grab did not finish, using raw frame"));
            takeCurrentFrameAsThumbnail();
        } else {
            m_thumbnailImage = image;
            m_thumbnailFromFrame = false;
        }
        m_isCapturingThumbnail = false;
        emit isCapturingThumbnailChanged();
        saveAsync(path);
    };
    const bool started = ItemGrab::grab(item, targetSize, this, proceed);
    // No callback is expected here, but the flag is cleared all the same, so a late one could not
    // start a second save.
    if (!started) {
        KLOG_WARN(kCategory, QStringLiteral("grabToImage returned null, falling back to raw frame"));
        *pending = false;
        m_isCapturingThumbnail = false;
        emit isCapturingThumbnailChanged();
        takeCurrentFrameAsThumbnail();
        saveAsync(path);
        return;
    }
    // The timer is not stopped after a successful grab; it then finds the flag cleared and does
    // nothing. With the document as its context it does not fire once the document is gone.
    QTimer::singleShot(kThumbnailGrabTimeoutMs, this, [proceed] { proceed(QImage()); });
}

// The frame is decoded by the writer: a 4K decode has no place on the GUI thread.
void Document::takeCurrentFrameAsThumbnail()
{
    m_thumbnailImage = QImage();
    // Only the choice is noted; startWrite looks up the frame that is current when the write
    // begins. Without a capture model there is no frame, and the save goes on with an empty
    // picture.
    m_thumbnailFromFrame = m_captureModel != nullptr;
}

// Checks the arguments and announces the export. A true result means that both were given, not
// that a file exists.
bool Document::exportTo(const QString& path, const QString& format)
{
    if (path.isEmpty() || format.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Export failed: Invalid file path or format"));
        return false;
    }
    KLOG_INFO(kCategory, QStringLiteral("Exporting document to: %1 (format: %2)").arg(Logger::quoted(path), format));
    emit documentExported(path, format);
    return true;
}

void Document::undo()
{
    m_commandStack->undo();
}

void Document::redo()
{
    m_commandStack->redo();
}

void Document::clearHistory()
{
    m_commandStack->clear();
}

void Document::updateDimensionsFromCapture()
{
    if (!m_captureModel) {
        KLOG_DEBUG(kCategory, QStringLiteral("updateDimensionsFromCapture: No capture model"));
        return;
    }
    const QRect selection = m_captureModel->currentSelection();
    KLOG_DEBUG(kCategory, QStringLiteral("updateDimensionsFromCapture: Selection = %1,%2 %3x%4")
                              .arg(selection.left())
                              .arg(selection.top())
                              .arg(selection.width())
                              .arg(selection.height()));
    // A selection without an area keeps the last size, so clearing a selection for a moment does
    // not shrink the document to nothing.
    if (!selection.isValid()) {
        KLOG_DEBUG(kCategory, QStringLiteral("updateDimensionsFromCapture: Selection is empty, keeping dimensions as is"));
        return;
    }
    const double factor = m_captureModel->captureScaleFactor();
    // The selection is in capture pixels and the document's size in logical ones. A width of 301
    // at a factor of 1.5 is 200.67 and is rounded to 201.
    const QSize dimensions(int(std::round(selection.width() / factor)), int(std::round(selection.height() / factor)));
    KLOG_DEBUG(kCategory, QStringLiteral("updateDimensionsFromCapture: Updating dimensions to %1x%2 (DPR: %3)")
                              .arg(dimensions.width())
                              .arg(dimensions.height())
                              .arg(number(factor)));
    applyDimensions(dimensions);
}

// Each side is the media's or 2048, whichever is larger: media of 3840x1600 gives a canvas of
// 3840x2048. The two sides are set one after the other, so when both change, the first
// canvasSizeChanged is sent with the new width and the old height.
void Document::updateCanvasSizeFromCapture()
{
    constexpr int minimumSide = 2048;
    const int width = m_captureModel ? std::max(m_captureModel->mediaWidth(), minimumSide) : minimumSide;
    const int height = m_captureModel ? std::max(m_captureModel->mediaHeight(), minimumSide) : minimumSide;
    // Compared before the setters run, as these overwrite the old values.
    const bool widthChanged = width != m_canvasWidth;
    const bool heightChanged = height != m_canvasHeight;
    setCanvasWidth(width);
    setCanvasHeight(height);
    if (m_captureModel && (widthChanged || heightChanged))
        KLOG_DEBUG(kCategory, QStringLiteral("Canvas size updated: %1x%2").arg(m_canvasWidth).arg(m_canvasHeight));
}

void Document::initializeArtboardFromCapture()
{
    if (!m_captureModel)
        return;
    const QRect mask = m_captureModel->getNativeSelectionMask();
    // Without a usable mask the artboard is left as it is and nothing is signalled.
    if (!mask.isValid())
        return;

    if (backgroundEnabled()) {
        const QRect padded = paddedRect(mask, m_paddingLeft, m_paddingTop, m_paddingRight, m_paddingBottom);
        // The fields are written directly and signalled below. Going through setArtboardRect would
        // send the size back into the selection or the paddings it was just made from.
        applyArtboardGeometry(padded);
    } else {
        KLOG_INFO(kCategory, QStringLiteral("initializeArtboardFromCapture (no bg): crop=%1,%2 %3x%4")
                                 .arg(mask.left())
                                 .arg(mask.top())
                                 .arg(mask.width())
                                 .arg(mask.height()));
        applyArtboardGeometry(mask);
    }
    emit artboardRectChanged();
}

void Document::applyArtboardGeometry(const QRect& rect)
{
    m_artboardRect.x = rect.x();
    m_artboardRect.y = rect.y();
    m_artboardRect.width = rect.width();
    m_artboardRect.height = rect.height();
}

// Works out the rectangle without changing anything. It adds the paddings whether or not a
// background is set, and does not apply the texture limit that recomputeArtboardFromPadding does.
QRect Document::computeArtboardRect() const
{
    if (!m_captureModel)
        return QRect(m_artboardRect.x, m_artboardRect.y, m_artboardRect.width, m_artboardRect.height);
    return paddedRect(m_captureModel->getNativeSelectionMask(), m_paddingLeft, m_paddingTop, m_paddingRight,
                      m_paddingBottom);
}

// Derives the artboard from the selection mask, the reverse of updatePaddingFromArtboard. With a
// background it may also reduce the paddings, so that the result fits the largest texture.
void Document::recomputeArtboardFromPadding()
{
    if (m_suppressArtboardSync || !m_captureModel)
        return;
    const QRect mask = m_captureModel->getNativeSelectionMask();

    if (!backgroundEnabled()) {
        // Ends the round that starts in setArtboardRect: the artboard changes the selection, the
        // selection calls this method, and the two are equal again.
        if (QRect(m_artboardRect.x, m_artboardRect.y, m_artboardRect.width, m_artboardRect.height) == mask)
            return;
        applyArtboardGeometry(mask);
        emit artboardRectChanged();
        return;
    }

    // Without GPU information the record holds its fallback texture size.
    const int limit = int(GPUInfo::instance()->maxTextureSize() / m_captureModel->captureScaleFactor());
    QRect padded = paddedRect(mask, m_paddingLeft, m_paddingTop, m_paddingRight, m_paddingBottom);
    if (padded.width() > limit || padded.height() > limit) {
        // What the mask leaves of the limit, in logical pixels, is shared between the two paddings
        // in their old proportion. It is 0 when the mask alone fills the limit. The divisions
        // below cannot meet a zero sum, as they run only when the sum exceeds this value.
        const int freeWidth = std::max(0, limit - mask.width());
        const int freeHeight = std::max(0, limit - mask.height());
        if (m_paddingLeft + m_paddingRight > freeWidth) {
            const int left = int(m_paddingLeft * (double(freeWidth) / (m_paddingLeft + m_paddingRight)));
            setPaddingLeft(left);
            // The right side takes the remainder, so the rounding of the left loses nothing. With
            // a limit of 1000, a mask of 900 and paddings of 100 and 50, 100 is free: the left
            // becomes int(66.67) = 66 and the right 34.
            setPaddingRight(freeWidth - left);
        }
        if (m_paddingTop + m_paddingBottom > freeHeight) {
            const int top = int(m_paddingTop * (double(freeHeight) / (m_paddingTop + m_paddingBottom)));
            setPaddingTop(top);
            setPaddingBottom(freeHeight - top);
        }
        if (limit <= mask.width()) {
            setPaddingLeft(0);
            setPaddingRight(0);
        }
        if (limit <= mask.height()) {
            setPaddingTop(0);
            setPaddingBottom(0);
        }
        padded = paddedRect(mask, m_paddingLeft, m_paddingTop, m_paddingRight, m_paddingBottom);
    }

    // Starts from a copy, so that whatever else the rectangle holds besides position and size is
    // kept.
    ArtboardRect rect = m_artboardRect;
    rect.x = padded.left();
    rect.y = padded.top();
    // The edges are inclusive, hence the 1: from 5 to 114 is a width of 110.
    rect.width = padded.right() - padded.left() + 1;
    rect.height = padded.bottom() - padded.top() + 1;
    // A new size leads on to updatePaddingFromArtboard, which gets the same paddings back from
    // this rectangle. The setters then find nothing changed and the round ends.
    setArtboardRect(rect);
}

void Document::updatePaddingFromArtboard(const QRect& artboard)
{
    if (!m_captureModel)
        return;
    const QRect mask = m_captureModel->getNativeSelectionMask();
    // An artboard edge inside the mask gives no negative padding but 0. For a mask starting at 10,
    // an artboard from 4 gives a left padding of 6 and one from 15 gives 0.
    setPaddingLeft(std::max(0, mask.left() - artboard.left()));
    setPaddingTop(std::max(0, mask.top() - artboard.top()));
    setPaddingRight(std::max(0, artboard.right() - mask.right()));
    setPaddingBottom(std::max(0, artboard.bottom() - mask.bottom()));
}

QVariantMap Document::collectPropertiesByGroup(const QString& group) const
{
    return PropertyMetadataCollector::collectPropertiesByGroup(this, group, &QObject::staticMetaObject);
}

void Document::touch()
{
    m_modifiedAt = QDateTime::currentDateTime();
    emit modifiedAtChanged();
}

void Document::updateModifiedTime()
{
    touch();
}

// Creates the object, gives it its properties and places it above the others. The position does
// not go to the annotation but into the translation of its composition. An empty id says that
// nothing was added, and the modification time then stays.
QString Document::addAnnotation(const QString& type, const QMap<QString, QVariant>& properties)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("No composition model available"));
        return QString();
    }
    Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
    if (!annotation) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create annotation of type: %1").arg(type));
        return QString();
    }

    QMap<QString, QVariant> values = properties;
    // Asked before take(), which removes the entry. Without a position the transform stays the
    // identity; a value that is no point counts as 0,0.
    const bool hasPosition = values.contains(QStringLiteral("position"));
    const QVariant positionValue = values.take(QStringLiteral("position"));
    const QPointF position =
        positionValue.canConvert<QPointF>() ? positionValue.toPointF() : QPointF(0.0, 0.0);

    for (auto it = values.cbegin(); it != values.cend(); ++it)
        annotation->setProperty(it.key().toUtf8().constData(), convertValueToPropertyType(annotation, it.key(), it.value()));
    // Runs after the properties are set, so it works with their final values.
    annotation->finalizeCreation();
    KLOG_DEBUG(kCategory, QStringLiteral("Creating %1 annotation at position (%2, %3)")
                              .arg(type, number(position.x()), number(position.y())));

    AnnotationComposition composition;
    composition.layer = m_compositionModel->annotationCount();
    if (hasPosition) {
        KLOG_DEBUG(kCategory, QStringLiteral("Setting composition translation"));
        composition.transform.translate(position.x(), position.y());
    } else {
        KLOG_DEBUG(kCategory, QStringLiteral("No position provided, using default transform"));
    }

    const QString id = m_compositionModel->addAnnotation(annotation, composition);
    if (!id.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Added annotation %1 of type %2").arg(Logger::quoted(id), type));
        touch();
    }
    return id;
}

// Prepares a value for setProperty. Only a property of type ToggleOption needs it, as scripts hand
// over a plain object for it; values for other properties go through as they came.
QVariant Document::convertValueToPropertyType(Annotation* annotation, const QString& propertyName,
                                              const QVariant& value) const
{
    if (!annotation)
        return value;
    const QMetaObject* meta = annotation->metaObject();
    const int index = meta->indexOfProperty(propertyName.toUtf8().constData());
    if (index < 0)
        return value;
    const QMetaProperty property = meta->property(index);
    if (qstrcmp(property.typeName(), "ToggleOption") != 0)
        return value;

    const QString valueTypeName = QString::fromLatin1(value.typeName());
    KLOG_DEBUG(kCategory, QStringLiteral("convertValueToPropertyType: property=%1, typeName=%2, userType=%3")
                              .arg(propertyName, valueTypeName)
                              .arg(value.typeId()));

    QVariantMap map;
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue script = value.value<QJSValue>();
        // Without an engine for the annotation, the map stays empty. The result then has the
        // present options and default indices.
        if (script.isObject() && qjsEngine(annotation)) {
            const QVariant variant = script.toVariant();
            if (variant.metaType() == QMetaType::fromType<QVariantMap>()) {
                map = variant.toMap();
            } else {
                // Reached for an object that does not turn into a map as a whole; its properties
                // are collected one by one by name.
                QJSValueIterator it(script);
                while (it.hasNext()) {
                    it.next();
                    map.insert(it.name(), it.value().toVariant());
                }
            }
        }
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        map = value.toMap();
    } else {
        KLOG_DEBUG(kCategory,
                   QStringLiteral("convertValueToPropertyType: Skipping conversion for ToggleOption - unexpected type: %1")
                       .arg(valueTypeName));
        // Includes a value that already is a ToggleOption, which can be set as it stands.
        return value;
    }

    const ToggleOption current = property.read(annotation).value<ToggleOption>();
    ToggleOption result;
    // The options are carried over but the indices are not. An object with only indices thus
    // selects among the present options, and one with neither keeps the options without the old
    // selection.
    result.options = current.options;
    const QVariant indices = map.value(QStringLiteral("indices"));
    if (indices.metaType() == QMetaType::fromType<QVariantList>())
        result.indices = indices.toList();
    const QVariant options = map.value(QStringLiteral("options"));
    if (options.metaType() == QMetaType::fromType<QVariantList>()) {
        // A given list replaces the options altogether. Elements that are no maps are skipped,
        // which shifts the positions of those after them, and a missing label, icon or group
        // becomes an empty text.
        result.options.clear();
        for (const QVariant& element : options.toList()) {
            if (element.metaType() != QMetaType::fromType<QVariantMap>())
                continue;
            const QVariantMap option = element.toMap();
            result.options.append({option.value(QStringLiteral("label")).toString(),
                                   option.value(QStringLiteral("icon")).toString(),
                                   option.value(QStringLiteral("group")).toString()});
        }
    }
    return QVariant::fromValue(result);
}

void Document::removeAnnotation(const QString& annotationId)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("No composition model available"));
        return;
    }
    // The annotation's image stays in the asset manager, so an undone removal still finds it. It
    // goes through releaseAssetIfUnused once the undo step is discarded.
    m_compositionModel->removeAnnotation(annotationId);
    touch();
}

// Rebuilds an annotation under its former id from stored data. The content is read before the
// object enters the model, so the model and its listeners meet a complete annotation.
void Document::restoreAnnotation(const QString& annotationId, const QString& type, const QCborMap& annotationData,
                                 const QCborMap& compositionData)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Restoring annotation: id=%1, type=%2").arg(Logger::quoted(annotationId), type));
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
    if (!annotation) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create annotation of type: %1 for restoration").arg(type));
        return;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Created annotation instance for restoration, type=%1").arg(type));

    // The list of keys is built for the log alone, so it is skipped when that level is off.
    if (Logger::isEnabled(Logger::Info)) {
        QStringList keys;
        for (const QCborValue& key : annotationData.keys())
            keys.append(key.toString());
        KLOG_INFO(kCategory, QStringLiteral("Restoring annotation data with CBOR keys: %1").arg(keys.join(", ")));
    }
    annotation->fromCbor(annotationData);
    annotation->keepStoredFields(annotationData);

    const QList<ControlPoint> points = annotation->getControlPoints();
    KLOG_INFO(kCategory, QStringLiteral("After restore, annotation has %1 control points").arg(points.size()));
    if (points.size() >= 2) {
        KLOG_INFO(kCategory, QStringLiteral("CP0: (%1, %2), CP1: (%3, %4)")
                                 .arg(number(points.at(0).position.x()), number(points.at(0).position.y()),
                                      number(points.at(1).position.x()), number(points.at(1).position.y())));
    }

    AnnotationComposition composition;
    // Without a composition the annotation goes on top, and a position stored in its own data
    // becomes the translation. A missing x or y counts as 0.
    if (compositionData.isEmpty()) {
        composition.layer = m_compositionModel->annotationCount();
        const QCborValue position = annotationData.value(QStringLiteral("position"));
        if (position.isMap()) {
            const QCborMap point = position.toMap();
            composition.transform.translate(point.value(QStringLiteral("x")).toDouble(0.0),
                                            point.value(QStringLiteral("y")).toDouble(0.0));
            KLOG_DEBUG(kCategory, QStringLiteral("Using legacy position from annotation data"));
        }
    } else {
        composition.fromCbor(compositionData);
        KLOG_DEBUG(kCategory, QStringLiteral("Restored composition from %1 properties").arg(compositionData.size()));
    }

    if (!m_compositionModel->addAnnotationWithId(annotationId, annotation, composition)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to restore annotation with ID: %1").arg(Logger::quoted(annotationId)));
        delete annotation;
        return;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Successfully restored annotation %1 of type %2").arg(Logger::quoted(annotationId), type));
    touch();
}

Annotation* Document::getAnnotation(const QString& annotationId) const
{
    return m_compositionModel ? m_compositionModel->getAnnotation(annotationId) : nullptr;
}

QString Document::getAnnotationType(const QString& annotationId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    return annotation ? annotation->type() : QString();
}

QVariant Document::getAnnotationProperty(const QString& annotationId, const QString& propertyName) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    return annotation ? annotation->property(propertyName.toUtf8().constData()) : QVariant();
}

QStringList Document::getAllAnnotationIds() const
{
    return m_compositionModel ? m_compositionModel->getAllAnnotationIds() : QStringList();
}

// An unknown annotation or point gives 0,0, the same answer as a point at the local origin. The
// position is in the annotation's own coordinates, before its transform.
QPointF Document::getAnnotationControlPointPosition(const QString& annotationId, const QString& controlPointId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return QPointF();
    const QList<ControlPoint> points = annotation->getControlPoints();
    const auto found = std::find_if(points.cbegin(), points.cend(),
                                    [&controlPointId](const ControlPoint& point) { return point.id == controlPointId; });
    return found == points.cend() ? QPointF() : found->position;
}

// The box around the control points in local coordinates, without the transform. Points at 10,40
// and 30,20 give a box at 10,20 of 20x20. It is not the local bounds that the composition model
// reports.
QRectF Document::getAnnotationBounds(const QString& annotationId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return QRectF();
    const QList<ControlPoint> points = annotation->getControlPoints();
    if (points.isEmpty())
        return QRectF();
    // Starts from the first point and not from 0,0, which would otherwise be drawn into every box.
    QPointF low = points.first().position;
    QPointF high = low;
    for (const ControlPoint& point : points) {
        low = QPointF(std::min(low.x(), point.position.x()), std::min(low.y(), point.position.y()));
        high = QPointF(std::max(high.x(), point.position.x()), std::max(high.y(), point.position.y()));
    }
    return QRectF(low, high);
}

QTransform Document::getAnnotationTransform(const QString& annotationId) const
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return QTransform();
    }
    return m_compositionModel->getAnnotationTransform(annotationId);
}

// Both flags are written on every path, so a caller may pass variables without a value.
void Document::getAnnotationFlip(const QString& annotationId, bool& flipX, bool& flipY) const
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        flipX = false;
        flipY = false;
        return;
    }
    flipX = m_compositionModel->getFlipX(annotationId);
    flipY = m_compositionModel->getFlipY(annotationId);
}

AnnotationComposition* Document::getComposition(const QString& annotationId) const
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return nullptr;
    }
    return m_compositionModel->getComposition(annotationId);
}

QSet<QString> Document::getReferencedAssetIds() const
{
    QSet<QString> assetIds;
    for (const QString& id : getAllAnnotationIds()) {
        const Annotation* annotation = getAnnotation(id);
        if (!annotation)
            continue;
        // Asked for by name, so any annotation type with such a property takes part. A type
        // without it answers with an invalid value and is skipped.
        const QVariant assetId = annotation->property("assetId");
        if (assetId.isValid() && !assetId.toString().isEmpty())
            assetIds.insert(assetId.toString());
    }
    return assetIds;
}

QStringList Document::getAnnotationOrder() const
{
    return m_compositionModel ? m_compositionModel->getAnnotationOrder() : QStringList();
}

void Document::setAnnotationProperty(const QString& annotationId, const QString& propertyName, const QVariant& value)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return;
    const QByteArray name = propertyName.toUtf8();
    // Checked first, because QObject::setProperty would store an unknown name as a dynamic
    // property of the object.
    if (annotation->metaObject()->indexOfProperty(name.constData()) < 0)
        return;
    annotation->setProperty(name.constData(), convertValueToPropertyType(annotation, propertyName, value));
    touch();
}

// Moves the point, measures the result and puts the point back if it is too large. The size is
// known only after the move, so listeners of the annotation may see both changes. The modification
// time moves only when the new position stays.
void Document::updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                            const QPointF& position)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return;
    const QPointF old = getAnnotationControlPointPosition(annotationId, controlPointId);
    annotation->updateControlPoint(controlPointId, position);
    // Measured after the transform, since scale and rotation count too: a square of 100 turned by
    // 45 degrees needs a box of about 141.
    const QRectF box = m_compositionModel->getAnnotationTransform(annotationId)
                           .mapRect(m_compositionModel->getLocalBounds(annotationId));
    if (!GPUInfo::instance()->isSafeSize(box.width(), box.height())) {
        KLOG_WARN(kCategory, QStringLiteral("updateAnnotationControlPoint: Control point update would create oversized "
                                            "bounds (%1x%2) for annotation %3 - reverting control point")
                                 .arg(number(box.width()), number(box.height()), annotationId));
        annotation->updateControlPoint(controlPointId, old);
        return;
    }
    touch();
}

void Document::updateAnnotationBounds(const QString& annotationId, const QRectF& bounds,
                                      EditorTypes::ResizeSource source)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return;
    annotation->updateFromBounds(bounds, source);
    touch();
}

void Document::setAnnotationTransform(const QString& annotationId, const QTransform& transform)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return;
    }
    m_compositionModel->setAnnotationTransform(annotationId, transform);
    touch();
}

void Document::setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return;
    }
    m_compositionModel->setAnnotationFlip(annotationId, flipX, flipY);
    touch();
}

// Mirrors the annotation as it is seen on the canvas, not along its own turned axes. That takes
// two changes: the flip, and a rotation with the opposite sign.
void Document::toggleAnnotationFlip(const QString& annotationId, bool horizontal)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return;
    }
    bool flipX = m_compositionModel->getFlipX(annotationId);
    bool flipY = m_compositionModel->getFlipY(annotationId);
    if (horizontal)
        flipX = !flipX;
    else
        flipY = !flipY;
    m_compositionModel->setAnnotationFlip(annotationId, flipX, flipY);

    const QTransform transform = getAnnotationTransform(annotationId);
    const double angle = TransformHelper::extractRotation(transform);
    const QRectF bounds = m_compositionModel->getLocalBounds(annotationId);
    const QPointF centre(bounds.x() + bounds.width() * 0.5, bounds.y() + bounds.height() * 0.5);
    // Mirroring a turned shape reverses its turn: one at 30 degrees looks, once mirrored, like the
    // flipped shape at -30. The rotation is about the middle of the local bounds, so the
    // annotation keeps its place.
    setAnnotationTransform(annotationId, TransformHelper::applyRotation(transform, -angle, centre));
    touch();
}

QTransform Document::moveAnnotation(const QString& annotationId, const QPointF& delta)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return QTransform();
    }
    m_compositionModel->moveAnnotation(annotationId, delta);
    touch();
    // Read back from the model, which may have refused the move; the caller then gets the old
    // transform and can tell that nothing moved.
    return m_compositionModel->getAnnotationTransform(annotationId);
}

QTransform Document::rotateAnnotation(const QString& annotationId, double degrees)
{
    if (!m_compositionModel) {
        KLOG_ERROR(kCategory, QStringLiteral("CompositionModel is null"));
        return QTransform();
    }
    m_compositionModel->rotateAnnotation(annotationId, degrees);
    touch();
    return m_compositionModel->getAnnotationTransform(annotationId);
}

void Document::setAnnotationOrder(const QStringList& order)
{
    if (m_compositionModel)
        m_compositionModel->setAnnotationOrder(order);
}
