/*
 * Shows one of three legal texts from the program's resources in a single reused window. show()
 * accepts an address only if titleOf() knows it, reads the text, creates the window when there is
 * none, and then fills, places and raises it.
 */
#include "bundleddocumentwindow.h"

#include "windowmanager.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWindow>

namespace {

const QString kEula = QStringLiteral("qrc:/legal/eula.txt");
const QString kTerms = QStringLiteral("qrc:/legal/terms.txt");
const QString kPrivacy = QStringLiteral("qrc:/legal/privacy.txt");

QString readDocument(const QUrl& document)
{
    // QFile does not take qrc addresses, so "qrc:/legal/eula.txt" is opened as ":/legal/eula.txt".
    // A failed read gives an empty string, which show() reports as false.
    QFile file(QLatin1Char(':') + document.path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}

BundledDocumentWindow::BundledDocumentWindow(WindowManager* windows, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
{
}

BundledDocumentWindow::~BundledDocumentWindow()
{
    // The QPointer is null if the window was never made or has already gone, and deleting null
    // does nothing.
    delete m_root;
}

QUrl BundledDocumentWindow::eulaUrl() { return QUrl(kEula); }
QUrl BundledDocumentWindow::termsUrl() { return QUrl(kTerms); }
QUrl BundledDocumentWindow::privacyUrl() { return QUrl(kPrivacy); }

QString BundledDocumentWindow::titleOf(const QUrl& document)
{
    const QString address = document.toString();
    if (address == kEula)
        return tr("End User License Agreement");
    if (address == kTerms)
        return tr("Terms of Service");
    if (address == kPrivacy)
        return tr("Privacy Policy");
    return {};
}

bool BundledDocumentWindow::show(const QUrl& document)
{
    const QString title = titleOf(document);
    const QString text = title.isEmpty() ? QString() : readDocument(document);
    if (text.isEmpty())
        return false;
    // Made again if the earlier window was deleted.
    if (!m_root)
        m_root = m_windows->createWindowFromQml(QStringLiteral("ui/BundledDocument.qml"), QStringLiteral("bundledDocument"));
    auto* window = qobject_cast<QWindow*>(m_root.data());
    if (!window)
        return false;
    window->setTitle(title);
    m_root->setProperty("documentText", QVariant(text));
    // A window already on screen keeps its place. Otherwise it is centred: a centre of (959, 519)
    // and a 600 by 400 window give position (659, 319).
    if (!window->isVisible()) {
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            window->setPosition(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
    }
    m_windows->showWindow(m_root, Qt::Window, true);
    return true;
}
