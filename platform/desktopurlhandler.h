#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Opens links, files and folders for the program (every QDesktopServices::openUrl and Qt.openUrlExternally
// of the schemes it is installed for) with the application the desktop sets up for them, through the
// desktop's opener. That opener answers success even where nothing takes the address, so an address is
// handed to it only when an application is set up for its type; otherwise openFailed says so.
class DesktopUrlHandler : public QObject
{
    Q_OBJECT

public:
    explicit DesktopUrlHandler(QObject* parent = nullptr);
    ~DesktopUrlHandler() override;

    // Becomes the program's handler of web, e-mail and file addresses, until it is destroyed.
    void install();

    // Whether an application of the desktop takes the address.
    static bool canOpen(const QUrl& url);
    // The MIME type the desktop chooses an application by: the file's own, or the scheme's handler type.
    static QString handlerType(const QUrl& url);

public slots:
    void open(const QUrl& url);

signals:
    void openFailed(const QUrl& url);

private:
    bool m_installed = false;
};
