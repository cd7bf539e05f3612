/*
 * Starts a Qt Quick Test program with a temporary folder of generated icons, reachable both as a
 * file URL and through a small HTTP server that answers late. Setup writes the files and opens the
 * port in prepare; expose then publishes the two base URLs to QML, so it relies on prepare having
 * run. Both bases lead to the same folder, so a test picks a prompt or a late icon by the base it
 * puts before the name. The delay is a timer, not a sleep, so the event loop keeps running
 * meanwhile.
 */
#include "quicktestsetup.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtQuickTest>

namespace {

constexpr int kDelayMs = 400;

// A 30 x 21 icon component with a colour of its own, and one without any.
const QByteArray kWideIcon = "import QtQuick\n"
                             "Item {\n"
                             "    id: root\n"
                             "    property color color: \"#ff00ff\"\n"
                             "    implicitWidth: 30\n"
                             "    implicitHeight: 21\n"
                             "    Rectangle { anchors.fill: parent; color: root.color }\n"
                             "}\n";
const QByteArray kPlainIcon = "import QtQuick\n"
                              "Item {\n"
                              "    implicitWidth: 10\n"
                              "    implicitHeight: 10\n"
                              "    Rectangle { objectName: \"ownInk\"; anchors.fill: parent; color: \"#ff0000\" }\n"
                              "}\n";
const QByteArray kRedSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                           "<rect width=\"64\" height=\"32\" fill=\"#ff0000\"/></svg>\n";

// True only when the file opens and takes every byte; the QFile closes it on return.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

// Serves the fixture folder over loopback HTTP, each answer held back a while: an icon that arrives late.
class DelayedFileServer : public QTcpServer
{
public:
    explicit DelayedFileServer(QString folder) : m_folder(std::move(folder)) {}

protected:
    // Takes the descriptor over directly, so no connection is queued as pending. The server owns
    // the socket until it disconnects.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QList<QByteArray> request = socket->readLine().split(' ');
            // "GET /red.png HTTP/1.1" gives "red.png"; a line without a second word gives an empty
            // name, which ends in a 404.
            const QString name = request.size() > 1 ? QString::fromLatin1(request.at(1)).mid(1) : QString();
            // With the socket as context, the timer is dropped if the client leaves and the socket
            // is deleted first.
            QTimer::singleShot(kDelayMs, socket, [this, socket, name] { answer(socket, name); });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void answer(QTcpSocket* socket, const QString& name)
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        // Only names directly in the folder are served; one with a further slash gets a 404 with
        // an empty body.
        const bool found = !name.contains(QLatin1Char('/')) && file.open(QIODevice::ReadOnly);
        const QByteArray body = found ? file.readAll() : QByteArray();
        socket->write((found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n")
                      + QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes once the written bytes are sent, which then triggers the deleteLater.
        socket->disconnectFromHost();
    }

    QString m_folder;
};

// Writes the fixtures, starts the late server and hands both folders to the tests.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        if (!writeFixtures() || !m_server.listen(QHostAddress::LocalHost))
            qFatal("Cannot prepare the icon loader fixtures");
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"),
                                                  QUrl::fromLocalFile(m_fixtures.path() + QLatin1Char('/')).toString());
        // The port is the free one the system chose in listen.
        engine->rootContext()->setContextProperty(
            QStringLiteral("lateFixtures"), QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
    }

private:
    bool writeFixtures()
    {
        QImage checker(64, 32, QImage::Format_RGB32);
        // Neighbours alternate, (0,0) blue and (1,0) red, so smoothing between pixels shows up as
        // purple.
        for (int y = 0; y < checker.height(); ++y)
            for (int x = 0; x < checker.width(); ++x)
                checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        QImage red(64, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString folder = m_fixtures.path() + QLatin1Char('/');
        // Real image data behind the endings the loader does not take for images.
        return m_fixtures.isValid() && checker.save(folder + "checker.png") && red.save(folder + "red.png")
            && red.save(folder + "red.jpg", "JPEG", 100) && writeFile(folder + "red.svg", kRedSvg)
            && red.save(folder + "red.jpeg", "JPEG", 100) && red.save(folder + "red.webp", "PNG")
            && red.save(folder + "red.PNG", "PNG") && writeFile(folder + "wide_icon.qml", kWideIcon)
            && writeFile(folder + "plain_icon.qml", kPlainIcon);
    }

    // Declared before the server, which reads its path on construction and is destroyed before the
    // folder is removed.
    QTemporaryDir m_fixtures;
    DelayedFileServer m_server{m_fixtures.path()};
};

QUICK_TEST_MAIN_WITH_SETUP(themediconloader, Setup)
#include "tst_themediconloader.moc"
