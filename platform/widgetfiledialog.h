#pragma once

#include "filedialogbackend.h"

#include <QPointer>

class QFileDialog;

// Qt's own file dialog, a widget: the platform theme's dialog where the desktop offers one. It asks
// before it lets a save replace a file. Needs a widget application; without one it is unavailable.
class WidgetFileDialog : public FileDialogBackend
{
    Q_OBJECT

public:
    using FileDialogBackend::FileDialogBackend;
    ~WidgetFileDialog() override;

    void open(const FileDialogRequest& request) override;
    void close() override;

    // Asks whether the file at path may be replaced; no without a widget application.
    static bool confirmReplace(const QString& path, QWindow* parent);

private:
    void finish(int code, const FileDialogRequest& request);

    QPointer<QFileDialog> m_dialog;
};
