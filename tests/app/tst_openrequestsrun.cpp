#include "annotationfactory.h"
#include "documenttestsupport.h"
#include "programrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kLoads = QStringLiteral("[DocumentManager] Loading document from");
const QString kRaised = QStringLiteral("Document already open, raising it");

// Sends the message on a connection of its own to the program's socket and closes it.
bool sendMessage(const QString& socketPath, const QByteArray& message)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    if (size_t(encoded.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool sent = descriptor >= 0
                      && ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                      && ::send(descriptor, message.constData(), size_t(message.size()), MSG_NOSIGNAL) == message.size();
    if (descriptor >= 0)
        ::close(descriptor);
    return sent;
}

}

// Requests from later launches for a document the real program, on Xvfb with openbox, has open already.
class TestOpenRequestsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    // One launch of more saved captures than a launch once handed over (64): it exits with 0 once the
    // program has taken them, and each opens in the editor in turn, in the launch's order.
    void everyDocumentOfOneLaunchOpensInTurn()
    {
        constexpr int kDocuments = 72;
        ProgramRun program;
        program.seedReturningUser();
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Primary instance started")), qPrintable(program.failureReport()));
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        QStringList documents;
        for (int index = 0; index < kDocuments; ++index) {
            documents.append(program.path(QStringLiteral("home/p%1.kescapture").arg(index)));
            QVERIFY(DocumentTestSupport::writeImageDocument(documents.last(), image));
        }
        ProgramRun second;
        second.environment() = program.environment();
        second.start(documents);
        QVERIFY2(second.waitForExit(), qPrintable(second.failureReport()));
        QCOMPARE(second.process().exitCode(), 0);

        const auto shown = [](int index) { return QStringLiteral("Showing editor for document: \"p%1\"").arg(index); };
        // Each open takes about a second beside a full suite.
        QVERIFY2(program.waitForOutput(shown(kDocuments - 1), 240000), qPrintable(program.failureReport()));
        const QString output = program.output();
        qsizetype previous = -1;
        for (int index = 0; index < kDocuments; ++index) {
            const qsizetype at = output.indexOf(shown(index));
            QVERIFY2(at > previous, qPrintable(shown(index)));
            previous = at;
        }
    }

    // Many requests for one document: one message holding copies of its path, or 300 connections asking
    // for it. The document is loaded once and then brought to the front; the program still quits at once.
    void aDocumentAlreadyOpenIsRaisedNotLoadedAgain_data()
    {
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("copies");
        QTest::newRow("copies of its path filling one message") << 1 << 1250;
        QTest::newRow("300 connections") << 300 << 1;
    }

    void aDocumentAlreadyOpenIsRaisedNotLoadedAgain()
    {
        QFETCH(int, connections);
        QFETCH(int, copies);
        ProgramRun program;
        program.seedReturningUser();
        const QString path = program.path(QStringLiteral("home/picture.kescapture"));
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        QVERIFY(DocumentTestSupport::writeImageDocument(path, image));
        program.start({path});
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document: \"picture\"")),
                 qPrintable(program.failureReport()));

        // As many copies as one message holds, about 60 KB.
        const qsizetype fitting = std::min<qsizetype>(copies, 64 * 1024 / (QFile::encodeName(path).size() + 1));
        const QByteArray message = QStringList(fitting, path).join(QChar(u'\0')).toUtf8();
        const QString socket = program.path(QStringLiteral("runtime/com.orvendale.kestrelio"));
        for (int index = 0; index < connections; ++index)
            QVERIFY(sendMessage(socket, message));
        QVERIFY2(program.waitForOutput(kRaised), qPrintable(program.failureReport()));
        QTest::qWait(2000);
        QCOMPARE(program.output().count(kLoads), 1);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        program.process().terminate();
        QVERIFY2(program.waitForExit(10000), qPrintable(program.failureReport()));
        QVERIFY2(sinceSignal.elapsed() < 5000, qPrintable(QString::number(sinceSignal.elapsed())));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestOpenRequestsRun)
#include "tst_openrequestsrun.moc"
