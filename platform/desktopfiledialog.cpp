/*
 * Carries one file choice through up to two backends and reports a single end. open() freezes the
 * properties into m_shown and shows the portal backend; if that ends as unavailable, the widget
 * backend gets the same request. The last answer goes through end(), which completes the name,
 * asks about replacing and updates the properties before it emits the signals. m_backend doubles
 * as the visible state: it is set while a backend shows and null otherwise. run() wraps all this
 * in a local event loop.
 */
#include "desktopfiledialog.h"

#include "linux/portalfiledialog.h"
#include "logger.h"
#include "widgetfiledialog.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

namespace {

const QString kCategory = QStringLiteral("FileDialog");

// A dialog's URL property may also hold a plain path.
QString localPathOf(const QUrl& url)
{
    // A plain "/home/a/x.png" has no scheme, so it is not a local file URL and path() returns it;
    // an empty URL gives an empty string.
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

}

DesktopFileDialog::DesktopFileDialog(QObject* parent)
    : QObject(parent)
{
}

DesktopFileDialog::~DesktopFileDialog()
{
    // Backends are created without a parent, so a dialog destroyed while showing has to delete its
    // backend here.
    delete m_backend;
}

FileDialogResult DesktopFileDialog::run(const FileDialogRequest& request)
{
    DesktopFileDialog dialog;
    dialog.setTitle(request.title);
    dialog.setFileMode(request.mode == FileDialogRequest::Mode::Save ? SaveFile : OpenFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.setSelectedNameFilterIndex(request.filterIndex);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setCurrentFolder(QUrl::fromLocalFile(request.folder));
    if (!request.name.isEmpty())
        dialog.setSelectedFile(QUrl::fromLocalFile(QDir(request.folder).filePath(request.name)));
    dialog.setParentWindow(request.parent);
    FileDialogResult result;
    QEventLoop loop;
    // The loop is the context object and is destroyed before result and dialog, so the connection
    // is gone before the captured references are.
    connect(&dialog, &DesktopFileDialog::finished, &loop, [&](const FileDialogResult& ended) {
        result = ended;
        loop.quit();
    });
    dialog.open();
    // Should the dialog have ended within open(), quit() came before exec() and would have no
    // effect; entering the loop then would wait forever.
    if (dialog.isVisible())
        loop.exec();
    return result;
}

void DesktopFileDialog::setTitle(const QString& title)
{
    // Like the other setters, returns early on an equal value, so the notify signal means a real
    // change and two-way bindings settle.
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void DesktopFileDialog::setFileMode(FileMode mode)
{
    if (mode == m_fileMode)
        return;
    m_fileMode = mode;
    emit fileModeChanged();
}

void DesktopFileDialog::setNameFilters(const QStringList& filters)
{
    if (filters == m_nameFilters)
        return;
    m_nameFilters = filters;
    emit nameFiltersChanged();
}

void DesktopFileDialog::setSelectedNameFilterIndex(int index)
{
    if (index == m_selectedNameFilterIndex)
        return;
    m_selectedNameFilterIndex = index;
    emit selectedNameFilterIndexChanged();
}

void DesktopFileDialog::setDefaultSuffix(const QString& suffix)
{
    if (suffix == m_defaultSuffix)
        return;
    m_defaultSuffix = suffix;
    emit defaultSuffixChanged();
}

void DesktopFileDialog::setCurrentFolder(const QUrl& folder)
{
    if (folder == m_currentFolder)
        return;
    m_currentFolder = folder;
    emit currentFolderChanged();
}

void DesktopFileDialog::setSelectedFile(const QUrl& file)
{
    if (file == m_selectedFile)
        return;
    m_selectedFile = file;
    emit selectedFileChanged();
}

void DesktopFileDialog::setParentWindow(QWindow* window)
{
    if (window == m_parentWindow)
        return;
    m_parentWindow = window;
    emit parentWindowChanged();
}

FileDialogRequest DesktopFileDialog::request() const
{
    FileDialogRequest request;
    request.mode = m_fileMode == SaveFile ? FileDialogRequest::Mode::Save : FileDialogRequest::Mode::Open;
    request.title = m_title;
    request.nameFilters = m_nameFilters;
    // Keeps the index inside the list: with three filters 5 becomes 2 and -1 becomes 0; with no
    // filters the upper bound is 0, not -1.
    request.filterIndex = qBound(0, m_selectedNameFilterIndex, qMax(0, int(m_nameFilters.size()) - 1));
    request.defaultSuffix = m_defaultSuffix;
    request.parent = m_parentWindow;
    const QString selected = localPathOf(m_selectedFile);
    request.folder = localPathOf(m_currentFolder);
    if (!selected.isEmpty()) {
        const QFileInfo file(selected);
        // An absolute selected file overrides the current folder: /b/c.png with folder /a gives
        // folder /b and name c.png, while a bare c.png keeps /a. With no folder set, a relative
        // name is resolved against the working directory.
        if (request.folder.isEmpty() || file.isAbsolute())
            request.folder = file.absolutePath();
        request.name = file.fileName();
    }
    return request;
}

void DesktopFileDialog::open()
{
    if (m_backend)
        return;
    // A snapshot: the fallback dialog and end() work from it, so properties changed while the
    // dialog shows do not affect this round.
    m_shown = request();
    if (m_shown.mode == FileDialogRequest::Mode::Save) {
        // The name shows the extension it will get; a dialog cannot open in a folder that is missing,
        // as the save folder is on a fresh account.
        m_shown.name = FileDialogNames::withExtension(m_shown.name, m_shown, m_shown.filterIndex);
        // A failure is only logged; the dialog is still shown.
        if (!m_shown.folder.isEmpty() && !QDir().mkpath(m_shown.folder))
            KLOG_WARN(kCategory, QStringLiteral("Cannot make the folder to save in: %1").arg(m_shown.folder));
        if (!m_shown.name.isEmpty())
            setSelectedFile(QUrl::fromLocalFile(QDir(m_shown.folder).filePath(m_shown.name)));
    }
    // Marks the backend about to show as the portal, which is what lets an unavailable result lead
    // to the widget dialog.
    m_portalTried = true;
    showWith(new PortalFileDialog);
    // Emitted once m_backend is set, so a handler that reads visible gets true.
    emit visibleChanged();
}

void DesktopFileDialog::showWith(FileDialogBackend* backend)
{
    // Stored and connected before it opens, because onBackendFinished() works on m_backend.
    m_backend = backend;
    connect(backend, &FileDialogBackend::finished, this, &DesktopFileDialog::onBackendFinished);
    backend->open(m_shown);
}

void DesktopFileDialog::close()
{
    // m_backend stays set here; the backend's own finished signal clears it and leads to end() as
    // usual.
    if (m_backend)
        m_backend->close();
}

void DesktopFileDialog::onBackendFinished(const FileDialogResult& result)
{
    // The backend is the sender of the signal being handled, so it must not be deleted before
    // control returns to the event loop.
    m_backend->deleteLater();
    m_backend = nullptr;
    if (result.outcome == FileDialogResult::Outcome::Unavailable && m_portalTried) {
        // Cleared so that an unavailable widget dialog goes on to end() instead of starting
        // another round.
        m_portalTried = false;
        showWith(new WidgetFileDialog);
        return;
    }
    end(result);
}

void DesktopFileDialog::end(const FileDialogResult& ended)
{
    FileDialogResult result = ended;
    if (result.outcome == FileDialogResult::Outcome::Accepted) {
        // Uses the filter picked in the dialog, not the one it opened with. If "/a/shot" becomes
        // "/a/shot.png", an existing "/a/shot.png" is asked about even when the dialog had
        // confirmed "/a/shot".
        const QString named = FileDialogNames::withExtension(result.path, m_shown, result.filterIndex);
        // The dialog asked about the name it returned, not about the one with the extension added.
        const bool replaces = (named != result.path || !result.replaceConfirmed) && QFileInfo::exists(named)
                              && m_shown.mode == FileDialogRequest::Mode::Save;
        if (replaces && !WidgetFileDialog::confirmReplace(named, m_shown.parent)) {
            // Declining drops the choice and ends the dialog; it is not shown again.
            result = {};
        } else {
            result.path = named;
            result.replaceConfirmed = m_shown.mode == FileDialogRequest::Mode::Save;
        }
    }
    if (result.outcome == FileDialogResult::Outcome::Unavailable)
        KLOG_WARN(kCategory, QStringLiteral("No file dialog could be shown"));
    if (result.outcome == FileDialogResult::Outcome::Accepted) {
        // The properties take the choice before any of the closing signals, so handlers can read
        // it from them.
        setSelectedNameFilterIndex(result.filterIndex);
        setSelectedFile(QUrl::fromLocalFile(result.path));
    }
    emit visibleChanged();
    // Comes before accepted or rejected; rejected covers every other outcome, unavailable
    // included.
    emit finished(result);
    if (result.outcome == FileDialogResult::Outcome::Accepted)
        emit accepted();
    else
        emit rejected();
}
