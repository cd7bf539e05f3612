/*
 * Shows one QFileDialog at a time and turns its end into a finished() result. open() builds the
 * dialog and returns at once; accepting, cancelling and close() all reach finish() through
 * QDialog::finished, which reads the choice, drops the dialog and reports. Without a QApplication,
 * open() answers unavailable from the event loop and confirmReplace() answers no.
 */
#include "widgetfiledialog.h"

#include "logger.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

const QString kCategory = QStringLiteral("FileDialog");

bool hasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A widget has no QWindow parent; its window stays above the one it was opened from.
void stayAbove(QWidget* widget, QWindow* parent)
{
    if (!parent)
        return;
    // winId() forces the native window into being; before that windowHandle() is null and there
    // would be nothing to set the parent on.
    widget->winId();
    if (QWindow* window = widget->windowHandle())
        window->setTransientParent(parent);
}

QString firstExtension(const QString& nameFilter, const QString& fallback)
{
    const QStringList extensions = FileDialogNames::extensionsOf(nameFilter);
    return extensions.isEmpty() ? fallback : extensions.first();
}

}

WidgetFileDialog::~WidgetFileDialog()
{
    delete m_dialog;
}

void WidgetFileDialog::open(const FileDialogRequest& request)
{
    if (!hasWidgets()) {
        KLOG_WARN(kCategory, QStringLiteral("No file dialog without a widget application"));
        // Posted rather than emitted here, so the caller hears finished() after open() has
        // returned, as with a real dialog.
        QTimer::singleShot(0, this, [this] { emit finished(FileDialogResult::unavailable()); });
        return;
    }
    delete m_dialog;
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    auto* dialog = new QFileDialog(nullptr, request.title, request.folder);
    m_dialog = dialog;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, save ? tr("Save") : tr("Open"));
    if (!request.nameFilters.isEmpty()) {
        dialog->setNameFilters(request.nameFilters);
        // An index outside the list picks the first filter.
        dialog->selectNameFilter(request.nameFilters.value(request.filterIndex, request.nameFilters.first()));
    }
    if (save) {
        // The suffix follows the filter, so a name typed without one gets the chosen type's.
        const QString fallback = request.defaultSuffix;
        dialog->setDefaultSuffix(firstExtension(dialog->selectedNameFilter(), fallback));
        connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, fallback](const QString& filter) {
            dialog->setDefaultSuffix(firstExtension(filter, fallback));
        });
        if (!request.name.isEmpty())
            dialog->selectFile(request.name);
    }
    // The request is captured by value, since the caller's reference may be gone when the dialog
    // ends.
    connect(dialog, &QDialog::finished, this, [this, request](int code) { finish(code, request); });
    stayAbove(dialog, request.parent);
    dialog->open();
}

void WidgetFileDialog::finish(int code, const FileDialogRequest& request)
{
    QFileDialog* dialog = m_dialog;
    if (!dialog)
        return;
    FileDialogResult result;
    if (code == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        result.outcome = FileDialogResult::Outcome::Accepted;
        result.path = dialog->selectedFiles().first();
        // A filter that is not in the list gives -1, reported as 0.
        result.filterIndex = qMax(0, request.nameFilters.indexOf(dialog->selectedNameFilter()));
        result.replaceConfirmed = request.mode == FileDialogRequest::Mode::Save;
    }
    // This runs inside the dialog's own signal, so deletion waits for the event loop. m_dialog is
    // cleared before the emit, which lets a slot call open() for a new dialog.
    dialog->deleteLater();
    m_dialog = nullptr;
    emit finished(result);
}

void WidgetFileDialog::close()
{
    if (m_dialog)
        m_dialog->reject();
}

bool WidgetFileDialog::confirmReplace(const QString& path, QWindow* parent)
{
    if (!hasWidgets())
        return false;
    QMessageBox box(QMessageBox::Warning, tr("Replace File"),
                    tr("\"%1\" already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No);
    // Pressing Enter right away keeps the file.
    box.setDefaultButton(QMessageBox::No);
    stayAbove(&box, parent);
    return box.exec() == QMessageBox::Yes;
}
