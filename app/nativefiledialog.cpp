#include "nativefiledialog.h"

#include "logger.h"

#include <QApplication>
#include <QFileDialog>

namespace NativeFileDialog {

QString run(Mode mode, const QString& title, const QString& path, const QString& filter)
{
    // The dialogs are widgets: without a widget application there is nothing to show them with.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        KLOG_WARN(QStringLiteral("WindowManager"), QStringLiteral("No file dialog without a widget application"));
        return {};
    }
    if (mode == Mode::Open)
        return QFileDialog::getOpenFileName(nullptr, title, path, filter);
    return QFileDialog::getSaveFileName(nullptr, title, path, filter);
}

}
