#pragma once

#include "mimeapplications.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>


// Hands one file to another application: the entries of a menu are the applications that open the file's
// type (the default first) and, when the desktop has it, "Email". The menu itself is drawn by the window
// that asked, in the program's menu style; it reports the entry chosen or that it closed. Reports how the
// share ended.
class ShareManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isShareAvailable READ isShareAvailable CONSTANT)

public:
    explicit ShareManager(QObject* parent = nullptr);
    ~ShareManager() override;

    // True when something opens PNG images or xdg-email exists; looked up once per process.
    bool isShareAvailable() const;
    // Lists the entries for the file and asks for the menu with panelRequested; `anchorPoint` in global
    // logical coordinates, the menu opens above it. Entries of an earlier call no longer count.
    Q_INVOKABLE void showSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint);
    // The entries' texts while the menu is open; empty otherwise.
    QStringList entries() const;
    // Starts the entry's program; an index out of range or a closed menu does nothing.
    Q_INVOKABLE void choose(int index);
    // The menu closed. A choice made on the same turn of the event loop still counts; without one the share
    // is cancelled.
    Q_INVOKABLE void cancel();

signals:
    void panelRequested(const QStringList& entries, QWindow* window, const QPoint& anchorPoint);
    void shareCompleted(const QString& service);
    void shareFailed(const QString& error);
    void shareCancelled();

private:
    struct Entry
    {
        QString service;
        QStringList command;
        QString workingDirectory;
    };

    void launch(const Entry& entry);

    QList<Entry> m_entries;
    // Counts the menus asked for, so a late close of an earlier one cancels nothing.
    int m_panel = 0;
};
