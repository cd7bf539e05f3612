#pragma once

#include "filedialogrequest.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqml.h>

class FileDialogBackend;

// The program's one file dialog: the desktop's file chooser portal where one answers, else Qt's widget
// dialog. A save gets the chosen type's extension when the name has none, and replacing a file is asked
// first. Shown from QML with open(), or run to its end with run().
class DesktopFileDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(FileMode fileMode READ fileMode WRITE setFileMode NOTIFY fileModeChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(int selectedNameFilterIndex READ selectedNameFilterIndex WRITE setSelectedNameFilterIndex NOTIFY
                   selectedNameFilterIndexChanged)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY defaultSuffixChanged)
    Q_PROPERTY(QUrl currentFolder READ currentFolder WRITE setCurrentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(QUrl selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectedFileChanged)
    Q_PROPERTY(QWindow* parentWindow READ parentWindow WRITE setParentWindow NOTIFY parentWindowChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    QML_ELEMENT

public:
    enum FileMode { OpenFile, SaveFile };
    Q_ENUM(FileMode)

    explicit DesktopFileDialog(QObject* parent = nullptr);
    ~DesktopFileDialog() override;

    // Shows the dialog for the request and waits for its end, with the event loop running meanwhile.
    static FileDialogResult run(const FileDialogRequest& request);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    FileMode fileMode() const { return m_fileMode; }
    void setFileMode(FileMode mode);
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList& filters);
    int selectedNameFilterIndex() const { return m_selectedNameFilterIndex; }
    void setSelectedNameFilterIndex(int index);
    QString defaultSuffix() const { return m_defaultSuffix; }
    void setDefaultSuffix(const QString& suffix);
    QUrl currentFolder() const { return m_currentFolder; }
    void setCurrentFolder(const QUrl& folder);
    QUrl selectedFile() const { return m_selectedFile; }
    void setSelectedFile(const QUrl& file);
    QWindow* parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWindow* window);
    bool isVisible() const { return m_backend != nullptr; }

    // Shows the dialog; a second call while it shows does nothing.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

    // The request as the properties state it now.
    FileDialogRequest request() const;

signals:
    void titleChanged();
    void fileModeChanged();
    void nameFiltersChanged();
    void selectedNameFilterIndexChanged();
    void defaultSuffixChanged();
    void currentFolderChanged();
    void selectedFileChanged();
    void parentWindowChanged();
    void visibleChanged();
    void accepted();
    void rejected();
    // Every end, with what run() returns.
    void finished(const FileDialogResult& result);

private:
    void showWith(FileDialogBackend* backend);
    void onBackendFinished(const FileDialogResult& result);
    void end(const FileDialogResult& result);

    QString m_title;
    FileMode m_fileMode = OpenFile;
    QStringList m_nameFilters;
    int m_selectedNameFilterIndex = 0;
    QString m_defaultSuffix;
    QUrl m_currentFolder;
    QUrl m_selectedFile;
    QPointer<QWindow> m_parentWindow;
    FileDialogRequest m_shown;
    FileDialogBackend* m_backend = nullptr;
    bool m_portalTried = false;
};
