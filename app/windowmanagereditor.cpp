// The editor window's life, the roads that open documents in it, and the capture flash.
#include "windowmanager.h"

#include "analyticsservice.h"
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentmanager.h"
#include "documentserializer.h"
#include "editorfirstframe.h"
#include "editorpresentation.h"
#include "editorrenderrehearsal.h"
#include "guiidle.h"
#include "logger.h"
#include "mediaimageprovider.h"
#include "screenutils.h"
#include "settingsmanager.h"
#include "shellqmlnames.h"

#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("WindowManager");
const QString kEditorView = QStringLiteral("Editor");
// Once this delay has passed, onFlashTimeout decides whether the flashed document may be closed.
constexpr int kCaptureFlashMs = 3000;
// Used as the content size when a capture has no valid selection mask, so the editor still has a
// size to fit.
const QSize kContentSizeWithoutSelection(1920, 1080);

// A free function has no tr(), so the translation context is written out. Changing it or the text
// cuts the string off from its existing translations.
QString openDialogTitle()
{
    return QCoreApplication::translate("WindowManager", "Open");
}

// Two semicolons part the filter's entries. A new image type belongs both in the first entry,
// which covers everything, and in the last, which lists images alone.
QString openDialogFilter()
{
    return QCoreApplication::translate(
        "WindowManager",
        "All supported files (*.kescapture *.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp);;"
        "kescapture files (*.kescapture);;Image files (*.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp)");
}

}

// Editor lifecycle

QObject* WindowManager::ensureEditorWindow()
{
    // The callback passes the window's activeChanged on as editorActiveChanged, so whoever follows
    // editorActive() hears when the focus comes or goes. A root object that is no QWindow is left
    // unconnected.
    return ensureWindow(WindowType::Editor, ShellQml::Editor::file, QStringLiteral("Editor"), [this](QObject* editor) {
        if (auto* editorWindow = qobject_cast<QWindow*>(editor))
            connect(editorWindow, &QWindow::activeChanged, this, &WindowManager::editorActiveChanged);
    });
}

bool WindowManager::editorActive() const
{
    const QWindow* editor = window(WindowType::Editor);
    return editor && editor->isActive();
}

// Makes the editor ahead of the first open and queues one unseen drawing of it. It does nothing
// once the initial prewarm is marked done or an editor is already in m_windows, so it can be
// called again without making a second window.
void WindowManager::prewarmEditorWindow()
{
    if (m_initialPrewarmDone) {
        KLOG_DEBUG(kCategory, QStringLiteral("Initial prewarm already ran, skipping editor prewarm"));
        return;
    }
    if (m_windows.contains(WindowType::Editor)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Editor window already exists, skipping prewarm"));
        return;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Prewarming editor window"));
    auto* editor = qobject_cast<QQuickWindow*>(ensureEditorWindow());
    if (editor == nullptr)
        return;
    // Drawn once unseen, the first editor shown (this one, or the one an open makes in its place) finds
    // its shaders compiled; once start-up's work is done, which the drawing's own would lengthen. Not
    // while a document is open: its editor builds what the drawing would, and its open would end the
    // drawing, which holds the GUI thread while the render thread finishes a frame.
    const auto noDocumentOpen = [documents = QPointer(m_documentManager)] {
        // A document manager that has gone counts as having no document open. The test runs when
        // the idle call comes and is also handed to the rehearsal, as a document may be opened
        // between the two.
        return documents == nullptr || documents->documents().isEmpty();
    };
    GuiIdle::call(editor, [editor, platform = QPointer(m_platformManager), images = QPointer(m_captureImageProvider),
                           noDocumentOpen] {
        if (noDocumentOpen())
            EditorRenderRehearsal::start(editor, platform, images, noDocumentOpen);
    });
}

// The editor's resources stay as they are when it hides on this platform.
void WindowManager::prepareEditorForHide() {}

// Ends the editor's hold on its document in one of two ways: performance mode only hides the
// window and keeps it for reuse, otherwise the window is dropped and deleted. Both ways emit
// editorWindowDestroyed, so that signal does not prove that the window object is gone.
void WindowManager::destroyEditorWindow()
{
    QObject* editor = root(WindowType::Editor);
    if (editor == nullptr)
        return;
    if (m_analytics)
        m_analytics->closeView(kEditorView);
    // The property is cleared before the window is hidden or dropped. A kept window without a
    // document is what openAfterEditor recognises as ready to take a file at once; with the old
    // document still set it would be torn down again.
    editor->setProperty(ShellQml::Editor::document, QVariant::fromValue<Document*>(nullptr));
    if (SettingsManager::instance()->performanceMode()) {
        // Kept with its graphics: shown again, it draws the next document in its first frame instead of
        // standing blank on the screen while they are made anew.
        if (auto* editorWindow = qobject_cast<QWindow*>(editor))
            editorWindow->hide();
        KLOG_DEBUG(kCategory, QStringLiteral("Editor window hidden (performance mode on)"));
    } else {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(editor))
            quickWindow->releaseResources();
        // deleteLater only deletes when control is back in the event loop, so the window leaves
        // m_windows first. Otherwise the map would go on naming a window that is about to vanish.
        m_windows.remove(WindowType::Editor);
        editor->deleteLater();
        // Emitted by hand because the window has just left the map, which can change what
        // editorActive() answers without the window itself reporting a change.
        emit editorActiveChanged();
        KLOG_DEBUG(kCategory, QStringLiteral("Editor window scheduled for destruction"));
    }
    emit editorWindowDestroyed();
}

void WindowManager::closeEditorWindow()
{
    if (QWindow* editor = window(WindowType::Editor))
        EditorPresentation::close(editor);
}

void WindowManager::triggerEditorClose(bool quit)
{
    if (quit) {
        confirmQuit(false);
        return;
    }
    closeEditorWindow();
}

// Closes the editor and leaves the action for onEditorWindowDestroyed to run. clearPendingOpen has
// to come first, since it wipes both fields set here, and the geometry is read before the close,
// while the window is still visible. A hidden or absent editor gives an empty rectangle.
void WindowManager::runAfterEditorClose(Action action)
{
    clearPendingOpen();
    m_captureEditorGeometry = isVisibleWindow(WindowType::Editor) ? window(WindowType::Editor)->geometry() : QRect();
    m_afterEditorCloseAction = std::move(action);
    closeEditorWindow();
}

// Hands the stored geometry out once: the exchange leaves an empty rectangle, so a second call
// cannot reuse the place of an earlier capture.
QRect WindowManager::takeCaptureEditorGeometry()
{
    return std::exchange(m_captureEditorGeometry, QRect());
}

// Drops whatever waits for the editor to close: the action, the path with its screen, the dialog's
// folder and the queued files. A new open or a quit calls this before it stores its own wait, so
// that an older request cannot run after a newer one.
void WindowManager::clearPendingOpen()
{
    m_captureEditorGeometry = QRect();
    m_afterEditorCloseAction = nullptr;
    m_pendingOpenDialogDir = QString();
    m_pendingOpenPath = QString();
    m_pendingOpenScreenRect = QRect();
    m_filesAfterPendingOpen.clear();
}

void WindowManager::onEditorWindowDestroyed()
{
    // An action wins over a pending file, and a pending file over a pending dialog. The action is
    // taken out of its field before it is posted, so it runs once, and it runs from the event
    // loop, after the code that is taking the editor down has returned.
    if (m_afterEditorCloseAction) {
        QTimer::singleShot(0, this, std::exchange(m_afterEditorCloseAction, nullptr));
        return;
    }
    if (!m_pendingOpenPath.isEmpty()) {
        // The path leaves its field before the open begins. While it is set, openFileDocument
        // would queue new files behind it, and openDocumentOnScreen clears the field on its way.
        const QString path = std::exchange(m_pendingOpenPath, QString());
        if (m_pendingOpenScreenRect.isValid())
            openDocumentOnScreen(path, std::exchange(m_pendingOpenScreenRect, QRect()));
        else
            emit openDocumentRequested(path);
        // The waiting files go on from the event loop, one at a time, so this open finishes its
        // own calls first.
        if (!m_filesAfterPendingOpen.isEmpty())
            QTimer::singleShot(0, this, &WindowManager::openNextWaitingFile);
        return;
    }
    if (!m_pendingOpenDialogDir.isEmpty())
        openDocument(std::exchange(m_pendingOpenDialogDir, QString()));
}

// True only if the editor both holds this document and is visible. An editor that performance mode
// keeps hidden therefore does not count, and neither does a null document, even though an empty
// editor's property is null as well.
bool WindowManager::isDocumentOpenInEditor(const Document* document) const
{
    const QObject* editor = root(WindowType::Editor);
    if (document == nullptr || editor == nullptr)
        return false;
    const auto* editorWindow = qobject_cast<const QWindow*>(editor);
    return editor->property(ShellQml::Editor::document).value<QObject*>() == document && editorWindow
        && editorWindow->isVisible();
}

bool WindowManager::isEditorVisible() const
{
    return isVisibleWindow(WindowType::Editor);
}

QWindow* WindowManager::visibleEditorWindow() const
{
    return isEditorVisible() ? window(WindowType::Editor) : nullptr;
}

// Opening documents

QString WindowManager::askForFile(NativeFileDialog::Mode mode, const QString& title, const QString& path,
                                  const QString& filter)
{
    // The two signals enclose the blocking dialog and are sent as a pair, even if no dialog
    // function is set. An empty result means that nothing was chosen or that there was nothing to
    // ask with.
    emit blockingNativeDialogAboutToOpen();
    const QString chosen = m_fileDialog ? m_fileDialog(mode, title, path, filter) : QString();
    emit blockingNativeDialogClosed();
    return chosen;
}

// An editor that shows or holds a document goes before the file opens. One that does neither (made ahead
// of the first open, or kept hidden) has nothing to let go of and opens the file as it is.
void WindowManager::openAfterEditor(const QString& path)
{
    const QObject* editor = root(WindowType::Editor);
    const QWindow* editorWindow = window(WindowType::Editor);
    if (editor && (editor->property(ShellQml::Editor::document).value<QObject*>() || !editorWindow
                   || editorWindow->isVisible())) {
        // destroyEditorWindow emits editorWindowDestroyed before it returns, so the path has to be
        // in place by then for a handler to find it.
        m_pendingOpenPath = path;
        destroyEditorWindow();
        return;
    }
    emit openDocumentRequested(path);
}

void WindowManager::openDocument(const QString& defaultDir)
{
    clearPendingOpen();
    Document* current = m_documentManager ? m_documentManager->currentDocument() : nullptr;
    // Only a dirty document that the visible editor shows holds the dialog back. One that is dirty
    // but not on screen stays in the document manager while another file opens.
    if (current && current->isDirty() && isDocumentOpenInEditor(current)) {
        KLOG_INFO(kCategory, QStringLiteral("Current document is dirty, closing before open"));
        m_pendingOpenDialogDir = defaultDir;
        closeEditorWindow();
        return;
    }
    const QString folder = defaultDir.isEmpty() ? DocumentSerializer::getDefaultCapturesDirectory() : defaultDir;
    const QString path = askForFile(NativeFileDialog::Mode::Open, openDialogTitle(), folder, openDialogFilter());
    if (path.isEmpty())
        return;
    openAfterEditor(path);
}

void WindowManager::openFileDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    // While an open waits for the editor's close, later files wait behind it.
    if (!m_pendingOpenPath.isEmpty() || !m_filesAfterPendingOpen.isEmpty()) {
        // Files keep the order they came in and are held once. With A pending, the arrivals B, A,
        // B leave a queue of just B.
        if (path != m_pendingOpenPath && !m_filesAfterPendingOpen.contains(path))
            m_filesAfterPendingOpen.append(path);
        return;
    }
    // The queue cannot be lost here, since the test above returns unless both it and the pending
    // path are empty. What goes is an older action or dialog folder.
    clearPendingOpen();
    const Document* current = m_documentManager ? m_documentManager->currentDocument() : nullptr;
    // Only an editor that exists can let the path through once it has gone; without one the file opens
    // now and the dirty document stays open in the document manager.
    if (current && current->isDirty() && window(WindowType::Editor)) {
        KLOG_INFO(kCategory, QStringLiteral("Current document is dirty, closing before opening file"));
        m_pendingOpenPath = path;
        closeEditorWindow();
        return;
    }
    openAfterEditor(path);
}

void WindowManager::openNextWaitingFile()
{
    // A posted call may arrive after the queue was cleared or another open began to wait; it then
    // has nothing to do.
    if (m_filesAfterPendingOpen.isEmpty() || !m_pendingOpenPath.isEmpty())
        return;
    // The whole queue is taken out first, because openFileDocument would otherwise see it as not
    // empty and put the file back at its end. From B, C it opens B; if B has to wait for the
    // editor, C is put back behind it, otherwise a new call is posted for C. Files that arrive
    // during the open go after C.
    QStringList waiting = std::exchange(m_filesAfterPendingOpen, {});
    openFileDocument(waiting.takeFirst());
    m_filesAfterPendingOpen = waiting + m_filesAfterPendingOpen;
    if (m_pendingOpenPath.isEmpty() && !m_filesAfterPendingOpen.isEmpty())
        QTimer::singleShot(0, this, &WindowManager::openNextWaitingFile);
}

void WindowManager::openDocumentOnScreen(const QString& filePath, const QRect& screenRect)
{
    if (filePath.isEmpty())
        return;
    if (m_documentManager == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("openDocumentOnScreen: documentManager unavailable"));
        return;
    }
    clearPendingOpen();
    if (Document* current = m_documentManager->currentDocument()) {
        if (current->isDirty() && isDocumentOpenInEditor(current)) {
            KLOG_INFO(kCategory, QStringLiteral("openDocumentOnScreen: current document is dirty, gating on save dialog"));
            m_pendingOpenPath = filePath;
            m_pendingOpenScreenRect = screenRect;
            closeEditorWindow();
            return;
        }
        // The current document is shown as it stands in memory. Loading the same path again would
        // pass over changes it has that are not yet saved.
        if (current->filePath() == filePath) {
            showDocumentInEditor(current, QRect());
            return;
        }
    }
    // A load that gives null leaves the editor as it is.
    if (Document* loaded = m_documentManager->loadDocument(filePath))
        showDocumentInEditor(loaded, QRect());
}

void WindowManager::showDocumentInEditor(Document* document, const QRect& previousEditorGeometry)
{
    CaptureModel* capture = document ? document->captureModel() : nullptr;
    if (capture == nullptr)
        return;
    if (m_captureImageProvider) {
        m_captureImageProvider->clearExcept(capture->captureId().toString(QUuid::WithoutBraces));
        capture->setImageProvider(m_captureImageProvider);
    }
    if (m_mediaImageProvider) {
        m_mediaImageProvider->setAssetManager(nullptr);
        m_mediaImageProvider->setAssetManager(document->assetManager());
    }
    // Must be read before ensureEditorWindow, after which a new window can no longer be told from
    // one that was there already.
    const bool madeForThis = root(WindowType::Editor) == nullptr;
    QObject* editor = ensureEditorWindow();
    if (editor)
        editor->setProperty(ShellQml::Editor::document, QVariant::fromValue(document));

    const QRect selection = capture->selectionMask();
    const QSize contentSize = selection.isValid() ? selection.size() : kContentSizeWithoutSelection;
    KLOG_INFO(kCategory, QStringLiteral("Showing editor for document: %1 (%2x%3)")
                             .arg(Logger::quoted(document->title()))
                             .arg(contentSize.width())
                             .arg(contentSize.height()));
    auto* editorWindow = qobject_cast<QQuickWindow*>(editor);
    // May run later, once the first frame is drawn, so it holds the window by QPointer and the
    // size and geometry by value. If the window has gone by then, the signal carries null.
    const auto show = [this, editorWindow = QPointer<QWindow>(editorWindow), contentSize, previousEditorGeometry] {
        showEditorWithOptimalSize(contentSize, previousEditorGeometry);
        emit editorOpenedForDocument(editorWindow);
    };
    // A window made for this shows once it has drawn the document at the size it shows at; the one made
    // ahead of the first open shows at once, as it was drawn unseen already.
    if (EditorFirstFrame::replaceShow(editorWindow, show)
        || (madeForThis && EditorFirstFrame::showWhenDrawn(editorWindow, m_platformManager, show)))
        EditorPresentation::fitForShow(editorWindow, contentSize, previousEditorGeometry);
    else
        show();
}

void WindowManager::showEditorWithOptimalSize(const QSize& contentSize, const QRect& previousEditorGeometry)
{
    KLOG_INFO(kCategory, QStringLiteral("showEditorWithOptimalSize called with content size: %1x%2")
                             .arg(contentSize.width())
                             .arg(contentSize.height()));
    // The editor is looked up anew rather than passed in, as this can run some time after the
    // document was set.
    QObject* editor = ensureEditorWindow();
    if (editor == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Editor window not found or could not be created"));
        return;
    }
    auto* editorWindow = qobject_cast<QWindow*>(editor);
    if (editorWindow == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Could not get editor window"));
        return;
    }
    // Opens the view that destroyEditorWindow closes, so a new way of showing the editor should
    // come through here too.
    if (m_analytics)
        m_analytics->openView(kEditorView);
    showEditorWindow(editorWindow, contentSize, previousEditorGeometry);
}

void WindowManager::showEditorWindow(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry)
{
    // The platform manager is tested inside the callback, at the moment of use, so the window is
    // shown even when there is none.
    EditorPresentation::show(window, contentSize, previousEditorGeometry, [this](QWindow* shown) {
        if (m_platformManager)
            m_platformManager->moveWindowToCurrentDesktop(shown);
    });
}

// Capture flash

void WindowManager::showCaptureFlash(Document* document, const QString& message, const QRect& captureScreenGeometry)
{
    if (document == nullptr)
        return;
    // The latest flash owns this field. If A flashes at 0 ms and B at 1000 ms, A's timer at 3000
    // ms finds B here and returns, and B's own timer acts at 4000 ms. It is set before the signal
    // goes out, so a receiver asking isDocumentHeldByFlash gets the right answer.
    m_flashDocument = document;
    QTimer::singleShot(kCaptureFlashMs, this, [this, held = QPointer<Document>(document)] { onFlashTimeout(held); });
    emit captureFlashRequested(document, message, captureScreenGeometry);
}

// A flash with words only: it carries no document, starts no timer and leaves a document flash in
// progress alone. With no screen under the cursor the rectangle is empty.
void WindowManager::flashNotice(const QString& message)
{
    const QScreen* screen = ScreenUtils::screenAtCursor();
    emit captureFlashRequested(nullptr, message, screen ? screen->geometry() : QRect());
}

void WindowManager::onFlashTimeout(const QPointer<Document>& document)
{
    if (document.isNull() || m_flashDocument != document)
        return;
    m_flashDocument.clear();
    // The document stays open if the manager does not find it eligible or if the user already has
    // it in the visible editor.
    if (m_documentManager && m_documentManager->isEligibleForAutoClose(document) && !isDocumentOpenInEditor(document))
        m_documentManager->closeDocument(document);
}

bool WindowManager::isDocumentHeldByFlash(const Document* document) const
{
    return document != nullptr && !m_flashDocument.isNull() && m_flashDocument.data() == document;
}

void WindowManager::openFlashDocumentInEditor(QObject* document)
{
    auto* flashed = qobject_cast<Document*>(document);
    if (flashed == nullptr)
        return;
    // Clearing the field makes the timer still running for this flash return early, so it cannot
    // close the document just as the editor takes it.
    m_flashDocument.clear();
    showDocumentInEditor(flashed, QRect());
}
