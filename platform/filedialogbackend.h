#pragma once

#include "filedialogrequest.h"

#include <QObject>

// One way of showing the desktop a file dialog. open() shows it and returns; finished follows once,
// on a later turn of the event loop, also when the dialog cannot be shown.
class FileDialogBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void open(const FileDialogRequest& request) = 0;
    // Closes an open dialog as cancelled.
    virtual void close() = 0;

signals:
    void finished(const FileDialogResult& result);
};
