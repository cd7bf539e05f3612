#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class WindowManager;

// The window that shows a document the program carries: its licence (the End User License Agreement), its
// terms of use and its privacy statement, for a build that names no website to read them on. One window,
// made at its first use and reused.
class BundledDocumentWindow : public QObject
{
    Q_OBJECT

public:
    explicit BundledDocumentWindow(WindowManager* windows, QObject* parent = nullptr);
    ~BundledDocumentWindow() override;

    // The addresses of the documents, as the links of a build without a website give them.
    static QUrl eulaUrl();
    static QUrl termsUrl();
    static QUrl privacyUrl();
    // The title of a document the program carries; empty for any other address.
    static QString titleOf(const QUrl& document);

    // Shows the document and raises its window; false, and nothing shown, for an address the program
    // carries no document at.
    bool show(const QUrl& document);

private:
    WindowManager* m_windows;
    QPointer<QObject> m_root;
};
