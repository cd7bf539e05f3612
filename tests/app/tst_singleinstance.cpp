/*
 * Tests how a program instance takes over the requests of later launches through a local socket.
 * Most tests call startPrimary(), which puts a handler and a RequestLog into this process, then
 * reach it through launch(), send(), askAndAnswer() or a forked child and compare the log's
 * entries. Others run the real program as the primary, so that it can be stopped or killed. All
 * sides find the same socket because initTestCase() points the runtime folder into a temporary one
 * before anything starts. The log has to be connected before setReady(), which delivers what has
 * been queued.
 */
#include "localrequestserver.h"
#include "singleinstanceprotocolhandler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// The launched program uses its own server name and scheme; these have to equal them, or launches
// would not find the primary made here.
const QString kServerName = QStringLiteral("com.orvendale.kestrelio");
const QString kScheme = QStringLiteral("kestrelio");

// Every request of a primary, in the order it was delivered: "file:<path>", "url:<action>", "raise".
class RequestLog : public QObject
{
public:
    // The log is the context object of its connections, so they end with it. It has to be made
    // before the handler becomes ready to see the requests that were queued.
    explicit RequestLog(SingleInstanceProtocolHandler* handler)
    {
        connect(handler, &SingleInstanceProtocolHandler::fileOpenRequested, this,
                [this](const QString& path) { entries.append(QStringLiteral("file:") + path); });
        connect(handler, &SingleInstanceProtocolHandler::commandReceived, this, [this](const ProtocolCommand& command) {
            // A command is kept twice: by its action in the common order of requests, and whole
            // for tests that look at its parameters or URL.
            entries.append(QStringLiteral("url:") + command.action);
            commands.append(command);
        });
        connect(handler, &SingleInstanceProtocolHandler::raiseRequested, this,
                [this] { entries.append(QStringLiteral("raise")); });
    }

    QStringList entries;
    QList<ProtocolCommand> commands;
};

int openDescriptors()
{
    // Descriptors of sockets and pipes appear here as links whose target is not a file, which QDir
    // lists only with the System filter. The listing's own descriptor is counted too, but in the
    // baseline as well, so it cancels out of the differences.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The address of the Unix socket at the path, made before a fork: the child only makes system calls.
sockaddr_un socketAddress(const QString& socketPath)
{
    // The structure starts zeroed and at most one byte less than the array is copied, so the path
    // always ends in a zero byte. A longer path would be cut.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, encoded.constData(), std::min(size_t(encoded.size()), sizeof(address.sun_path) - 1));
    return address;
}

// A child process that opens `count` connections to the socket at once, holds them for `holdMs` and
// ends. It makes only system calls, as a child of a threaded process must.
pid_t floodFromChild(const QString& socketPath, int count, int holdMs)
{
    const sockaddr_un address = socketAddress(socketPath);
    // The parent goes on at once with the child's id, or with -1 when the fork failed. Callers
    // check for a positive value before they wait for the child.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    rlimit most{};
    ::getrlimit(RLIMIT_NOFILE, &most);
    // Raises the soft limit to the hard one. The child inherits the soft limit that the test has
    // just lowered for the primary, and it would end the flood too early.
    most.rlim_cur = most.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &most);
    for (int index = 0; index < count; ++index) {
        // With a non-blocking socket, connect() returns at once even when the listener's backlog
        // is full. A blocking one would hold up the loop until the primary takes more connections.
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (descriptor < 0)
            break;
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    // Split into seconds and nanoseconds because the latter have to stay below one thousand
    // million: 1500 ms becomes 1 s and 500000000 ns.
    const timespec hold{holdMs / 1000, long(holdMs % 1000) * 1000000L};
    ::nanosleep(&hold, nullptr);
    ::_exit(0);
}

// A child process that sends the same message on `count` connections, one after the other, and ends. It
// makes only system calls, as a child of a threaded process must.
pid_t sendFromChild(const QString& socketPath, const QByteArray& message, int count)
{
    const sockaddr_un address = socketAddress(socketPath);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // These sockets block, so connect() waits when the backlog is full, and `count` may be larger
    // than the backlog.
    for (int index = 0; index < count; ++index) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (descriptor < 0 || ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(1);
        // A partial write counts as a failure too, so exit status 0 means that the whole message
        // went out on every connection.
        if (::write(descriptor, message.constData(), size_t(message.size())) != message.size())
            ::_exit(1);
        ::close(descriptor);
    }
    ::_exit(0);
}

// A child process that sends each message as a launch does, on a connection of its own, and waits up to
// two seconds for the answer before the next. It ends with 0 when every message was accepted, else with
// the number of the first that was not. It makes only system calls, as a child of a threaded process must.
pid_t launchesFromChild(const QString& socketPath, const QList<QByteArray>& messages)
{
    const sockaddr_un address = socketAddress(socketPath);
    // Converted before the fork because the conversion allocates memory, which is not allowed in
    // the child of a threaded process.
    const QByteArray accepted = LocalRequestServer::kAccepted.toByteArray();
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const timeval answerTimeout{2, 0};
    for (qsizetype index = 0; index < messages.size(); ++index) {
        const QByteArray& message = messages.at(index);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The steps depend on one another, and the first that fails skips the rest. The two zero
        // bytes end the message while the connection stays open for the answer; closing it instead
        // would leave no way to receive one.
        const bool sent = descriptor >= 0
                          && ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &answerTimeout, sizeof(answerTimeout)) == 0
                          && ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                          && ::write(descriptor, message.constData(), size_t(message.size())) == message.size()
                          && ::write(descriptor, "\0\0", 2) == 2;
        char answer[16] = {};
        // On a time-out read() gives -1, which is less than the answer's length, and so is a
        // partial answer; both count as not accepted. The expected answer has to fit in the 16
        // bytes.
        const bool taken = sent && ::read(descriptor, answer, sizeof(answer)) >= accepted.size()
                           && std::memcmp(answer, accepted.constData(), size_t(accepted.size())) == 0;
        // The index is raised by one because 0 stands for success. An exit status has eight bits,
        // so larger numbers are held at 255: the 300th message would otherwise show as 300 - 256 =
        // 44.
        if (!taken)
            ::_exit(int(std::min<qsizetype>(index + 1, 255)));
        ::close(descriptor);
    }
    ::_exit(0);
}

}

// The single-instance channel: a primary in this process, later launches as real program processes in
// a private runtime folder, the socket's wire with a client of the test's own, and file-open events.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QString files(const QString& name) const { return m_folder.filePath(QStringLiteral("files/") + name); }

    void makeFile(const QString& path) const
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }

    // Starts the primary afresh, ready, with its requests logged.
    void startPrimary()
    {
        // The old primary has to be gone before the new one is made, or the new one would find its
        // place taken. Assigning straight to m_primary would build the new one first. The log goes
        // before the handler it listens to.
        m_log.reset();
        m_primary.reset();
        m_primary = std::make_unique<SingleInstanceProtocolHandler>(kServerName, kScheme, QStringList{QStringLiteral("kestrelio")});
        QVERIFY(m_primary->isPrimary());
        // Connected before setReady(), so nothing that was queued in between escapes the log.
        m_log = std::make_unique<RequestLog>(m_primary.get());
        m_primary->setReady();
    }

    // Runs the program as a later launch and returns its exit code, -1 when it did not end.
    int launch(const QStringList& arguments, const QString& workingFolder, qint64* elapsedMs = nullptr,
               const QMap<QString, QString>& variables = {})
    {
        QProcess process;
        // The system environment includes the folders that initTestCase() set with qputenv(),
        // which is how the child arrives at the same socket.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Inserted last, so that a test can replace the platform chosen above.
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingFolder);
        // With both channels merged, a test finds a message in m_lastOutput whichever stream it
        // was written to.
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(KESTRELIO_EXECUTABLE), arguments);
        if (!process.waitForStarted(5000))
            return -1;
        // The primary answers from this event loop.
        const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        // Taken before a process that hangs is killed. The time includes starting the process.
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        if (!ended) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        m_lastOutput = QString::fromUtf8(process.readAll());
        // A crash gives -1 as well, so comparing the result with 0 or 1 also checks for a normal
        // end.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Starts the program as a later launch, with its output merged.
    std::unique_ptr<QProcess> startLaunch(const QStringList& arguments)
    {
        // Unlike launch() this returns at once, so that several launches can wait for the primary
        // side by side.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_folder.path());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(KESTRELIO_EXECUTABLE), arguments);
        return process;
    }

    // The real program as the primary, in the test's folders, once it listens.
    bool startRunningPrimary(QProcess& primary)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // HOME points into the test's folder too, so what the program derives from it stays there.
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        primary.setProcessEnvironment(environment);
        primary.setProcessChannelMode(QProcess::MergedChannels);
        primary.start(QStringLiteral(KESTRELIO_EXECUTABLE), {});
        // Output is gathered over several reads, since the awaited line may come in pieces. What
        // is read here is gone from the process, and a caller that reads later sees only what
        // follows.
        QByteArray output;
        return QTest::qWaitFor([&] {
            output += primary.readAll();
            return output.contains("Primary instance started");
        }, 20000);
    }

    // Sends the message as a launch does and returns the primary's answer.
    QByteArray askAndAnswer(const QByteArray& message)
    {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceProtocolHandler::socketPath(kServerName));
        if (!socket.waitForConnected(1000))
            return {};
        // The end mark tells the primary that the message is complete while the connection stays
        // open for the answer.
        socket.write(message + LocalRequestServer::kEndOfMessage.toByteArray());
        QByteArray answer;
        // waitForReadyRead() does not run this thread's event loop, so the answer has to come
        // without it. Two seconds of silence or a closed connection end the loop with what has
        // arrived, possibly nothing.
        while (!answer.contains('\n') && socket.waitForReadyRead(2000))
            answer += socket.readAll();
        return answer + socket.readAll();
    }

    // Names long enough that kLongNames of them fill more than one message.
    QString longName(int index) const
    {
        return files(QStringLiteral("long/%1-%2.png").arg(index).arg(QString(100, QLatin1Char('n'))));
    }
    // 700 names with at least 100 letters each make more than 70000 bytes, above the 65536 that
    // one message may hold.
    static constexpr int kLongNames = 700;

    // Writes the pieces with pauses between them, then closes, as a slow sender would.
    void send(const QList<QByteArray>& pieces, int pauseMs = 0)
    {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceProtocolHandler::socketPath(kServerName));
        QVERIFY(socket.waitForConnected(1000));
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            QVERIFY(socket.waitForBytesWritten(1000));
            // The wait runs the event loop, so the primary can work on one piece before the next
            // is written.
            QTest::qWait(pauseMs);
        }
        // Closing ends the message here, with no end mark and no answer awaited. An empty list of
        // pieces just connects and closes, which is a message of no bytes.
        socket.disconnectFromServer();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        for (const char* name : {"runtime", "data", "config", "files", "files/sub", "elsewhere"})
            QVERIFY(QDir(m_folder.path()).mkpath(QLatin1String(name)));
        // mkpath() follows the umask, so the rights are set explicitly to the owner's alone, as a
        // runtime folder needs. theSocketIsTheOwnersOnly() compares them later.
        QVERIFY(QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Set before any handler or process exists: the socket's path lies in the runtime folder,
        // and launched programs inherit all three variables.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.filePath(QStringLiteral("runtime"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("config"))));
        makeFile(files(QStringLiteral("capture.kescapture")));
        makeFile(files(QStringLiteral("sub/relative.kescapture")));
        makeFile(files(QStringLiteral("X.PNG")));
        makeFile(files(QStringLiteral("x.KESCAPTURE")));
        makeFile(files(QStringLiteral("with space.png")));
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("files/many")));
        for (int index = 0; index < 100; ++index)
            makeFile(files(QStringLiteral("many/%1.png").arg(index)));
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("files/long")));
        for (int index = 0; index < kLongNames; ++index)
            makeFile(longName(index));
        // Opening a FIFO to read normally waits for a writer. Named like an image, it shows that
        // the type of the file decides and not its suffix alone; the folder below does the same.
        QVERIFY(::mkfifo(QFile::encodeName(files(QStringLiteral("fifo.png"))).constData(), 0600) == 0);
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("files/folder.png")));
        QVERIFY(QFile::link(files(QStringLiteral("capture.kescapture")), files(QStringLiteral("link.kescapture"))));
    }

    void cleanup()
    {
        // Runs after every test and data row and frees the place, so that a test may make a
        // primary of its own. The log goes first, as in startPrimary().
        m_log.reset();
        m_primary.reset();
    }

    // One message holds each request once, every one of them: copies of one path open it once, and 100
    // paths open all, in order.
    void aMessageOfManyRequestsIsTakenWhole_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("expected");
        const QString path = files(QStringLiteral("capture.kescapture"));
        // About 60 KB, as many copies as one message holds.
        const int copies = int(std::min<qsizetype>(1250, SingleInstanceProtocolHandler::kMaxMessageBytes / (path.size() + 1)));
        // The count is the smaller of 1250 and what fits: a path of 47 bytes takes 48 with its
        // separator, so 65536 / 48 = 1365 would fit and 1250 are sent. At 63 bytes the limit would
        // be 65536 / 64 = 1024.
        QTest::newRow("copies of one path") << QStringList(qsizetype(copies), path) << QStringList{path};
        QStringList many;
        for (int index = 0; index < 100; ++index)
            many.append(files(QStringLiteral("many/%1.png").arg(index)));
        QTest::newRow("100 paths") << many << many;
    }

    void aMessageOfManyRequestsIsTakenWhole()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, expected);
        startPrimary();
        // Makes a matching warning fail the test, so a request that is turned away shows even
        // where the entries happen to agree.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("refused|dropped")));
        // The requests are joined with a zero byte, the one byte besides the slash that no file
        // name can contain.
        send({paths.join(QChar(u'\0')).toUtf8()});
        QStringList delivered;
        for (const QString& path : std::as_const(expected))
            delivered.append(QStringLiteral("file:") + path);
        QTRY_COMPARE(m_log->entries, delivered);
        // The comparison above ends as soon as the entries agree; a copy delivered late would show
        // after this pause.
        QTest::qWait(300);
        QCOMPARE(m_log->entries, delivered);
    }

    // Requests beyond what the queue holds are refused and said so: to a launch that waits, with its
    // reason, and to the program. A request the same as one waiting still fits; the queue keeps its own.
    void aFullQueueRefusesAndSaysSo()
    {
        // Made directly and not by startPrimary(), because the handler must not be ready yet:
        // requests pile up only while they have to wait.
        SingleInstanceProtocolHandler primary(kServerName, kScheme, {QStringLiteral("kestrelio")});
        QVERIFY(primary.isPrimary());
        RequestLog log(&primary);
        QSignalSpy refused(&primary, &SingleInstanceProtocolHandler::requestsRefused);
        QStringList urls;
        // Fills the queue to its last place with different URLs, c0 to c1023, since a repeated one
        // would take no place.
        for (int index = 0; index < SingleInstanceProtocolHandler::kMaxQueuedRequests; ++index)
            urls.append(QStringLiteral("kestrelio://c%1").arg(index));
        QCOMPARE(askAndAnswer(urls.join(QChar(u'\0')).toUtf8()), LocalRequestServer::kAccepted.toByteArray());
        QCOMPARE(askAndAnswer("kestrelio://c7"), LocalRequestServer::kAccepted.toByteArray());

        // The warning is expected, and the test also fails if it does not come. It has to be
        // announced before the launch that causes it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("request refused: the request does not fit among the at most 1024")));
        QCOMPARE(launch({QStringLiteral("kestrelio://one-more")}, m_folder.path()), 1);
        QVERIFY2(m_lastOutput.contains(QLatin1String("did not take the request: the request does not fit among the at most 1024 that wait")),
                 qPrintable(m_lastOutput));
        QVERIFY2(!m_lastOutput.contains(QLatin1String("Forwarded to running instance")), qPrintable(m_lastOutput));
        QTRY_COMPARE(refused.size(), 1);

        // Delivery happens within this call, so the entries are compared at once. There are 1024:
        // neither the repeated c7 nor the refused URL has added one.
        primary.setReady();
        QCOMPARE(log.entries.size(), SingleInstanceProtocolHandler::kMaxQueuedRequests);
        QCOMPARE(log.entries.first(), QStringLiteral("url:c0"));
        QCOMPARE(log.entries.last(), QStringLiteral("url:c1023"));
        // The URL refused before is taken now, because the delivery has emptied the queue.
        QCOMPARE(askAndAnswer("kestrelio://one-more"), LocalRequestServer::kAccepted.toByteArray());
        QTRY_COMPARE(log.entries.last(), QStringLiteral("url:one-more"));
    }

    // A launch whose paths do not fit in one message hands them over in several, all in order.
    void aLaunchLongerThanOneMessageHandsAllOver()
    {
        startPrimary();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("refused|dropped")));
        QStringList arguments;
        QStringList expected;
        for (int index = 0; index < kLongNames; ++index) {
            arguments.append(longName(index));
            expected.append(QStringLiteral("file:") + longName(index));
        }
        // Guards the test's premise: if the paths fitted in one message, the test would pass
        // without any splitting.
        QVERIFY(arguments.join(QChar(u'\0')).toUtf8().size() > SingleInstanceProtocolHandler::kMaxMessageBytes);
        QCOMPARE(launch(arguments, m_folder.path()), 0);
        QTRY_COMPARE(m_log->entries, expected);
    }

    // Launches while the primary is stopped wait for its answer a bounded time: those that get none exit
    // with 1 and are not opened once it goes on; those it answers after it goes on exit with 0 and open.
    void launchesWhileThePrimaryIsStopped()
    {
        QProcess primary;
        QVERIFY(startRunningPrimary(primary));
        // SIGCONT comes first because a stopped process does not act on the request to terminate
        // until it goes on. The guard also runs when a check fails, so no stopped process is left
        // behind.
        const auto stop = qScopeGuard([&] {
            ::kill(pid_t(primary.processId()), SIGCONT);
            primary.terminate();
            if (!primary.waitForFinished(10000)) {
                primary.kill();
                primary.waitForFinished();
            }
        });
        // SIGSTOP halts all threads of the primary, so nothing in it can answer. Launches can
        // still connect, since the kernel keeps their connections in the listener's backlog.
        QCOMPARE(::kill(pid_t(primary.processId()), SIGSTOP), 0);
        const auto path = [this](int index) { return files(QStringLiteral("many/%1.png").arg(index)); };
        std::vector<std::unique_ptr<QProcess>> unanswered;
        for (int index = 0; index < 3; ++index)
            unanswered.push_back(startLaunch({path(index)}));
        for (const auto& launch : unanswered) {
            // Ten seconds beyond the answer time-out leave room for starting and ending the
            // process on a busy machine.
            QVERIFY(launch->waitForFinished(SingleInstanceProtocolHandler::kAnswerTimeoutMs + 10000));
            const QString output = QString::fromUtf8(launch->readAll());
            QCOMPARE(launch->exitCode(), 1);
            QVERIFY2(output.contains(QLatin1String("did not take the request: it did not answer within")), qPrintable(output));
        }
        // Files 3 to 5 differ from the first three, so the primary's output tells which group was
        // opened.
        std::vector<std::unique_ptr<QProcess>> answered;
        for (int index = 3; index < 6; ++index)
            answered.push_back(startLaunch({path(index)}));
        // Gives the second group time to connect and write while the primary is still stopped,
        // well within the time they wait for an answer.
        QTest::qWait(1000);
        QCOMPARE(::kill(pid_t(primary.processId()), SIGCONT), 0);
        for (const auto& launch : answered) {
            QVERIFY(launch->waitForFinished(SingleInstanceProtocolHandler::kAnswerTimeoutMs + 10000));
            QCOMPARE(launch->exitCode(), 0);
        }
        QByteArray output;
        const auto opened = [&output](const QString& file) {
            return output.contains(QStringLiteral("Opening document from file event: \"%1\"").arg(file).toUtf8());
        };
        QVERIFY2(QTest::qWaitFor([&] {
            output += primary.readAll();
            return opened(path(3)) && opened(path(4)) && opened(path(5));
        }, 20000), output.right(3000).constData());
        // The unanswered requests may still lie in the backlog when the primary goes on. The extra
        // second lets a wrongly opened one show in the output before the files are looked for.
        QTest::qWait(1000);
        output += primary.readAll();
        for (int index = 0; index < 3; ++index)
            QVERIFY2(!opened(path(index)), qPrintable(path(index)));
    }

    // Requests that come while the primary's thread stands still are read meanwhile and served once it
    // goes on: one sent whole after its connection was taken, and 300 connections sending the same
    // request, which is served once.
    void requestsDuringAStallAreServed_data()
    {
        QTest::addColumn<int>("connections");
        QTest::addColumn<bool>("distinct");
        QTest::newRow("one connection taken before the stall") << 1 << false;
        QTest::newRow("300 connections") << 300 << false;
        QTest::newRow("100 launches of as many files, answered meanwhile") << 100 << true;
    }

    void requestsDuringAStallAreServed()
    {
        QFETCH(int, connections);
        QFETCH(bool, distinct);
        startPrimary();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("dropped|refused")));
        const QString path = files(QStringLiteral("capture.kescapture"));
        const QString socketPath = SingleInstanceProtocolHandler::socketPath(kServerName);
        if (distinct) {
            QList<QByteArray> messages;
            QStringList expected;
            for (int index = 0; index < connections; ++index) {
                messages.append(QFile::encodeName(files(QStringLiteral("many/%1.png").arg(index))));
                expected.append(QStringLiteral("file:") + QString::fromUtf8(messages.last()));
            }
            // This thread sits in waitpid() and runs no event loop until the child has ended. The
            // child gets its answers all the same, and the entries are logged once the loop runs
            // again.
            const pid_t sender = launchesFromChild(socketPath, messages);
            QVERIFY(sender > 0);
            int status = 0;
            QCOMPARE(::waitpid(sender, &status, 0), sender);
            QVERIFY(WIFEXITED(status));
            // A status other than 0 names the first message not accepted: 7 would stand for the
            // seventh, many/6.png.
            QCOMPARE(WEXITSTATUS(status), 0);
            QTRY_COMPARE(m_log->entries, expected);
            return;
        }
        if (connections == 1) {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            QVERIFY(socket.waitForConnected(1000));
            // Gives the primary time to take the connection before the stall, so that the bytes
            // belong to a connection it already holds.
            QTest::qWait(200);
            socket.write(QFile::encodeName(path));
            QVERIFY(socket.waitForBytesWritten(1000));
            socket.disconnectFromServer();
            // Stalls for longer than a connection may stay open, 5000 + 1000 = 6000 ms. The sender
            // closed in time, so the request must not be dropped for the late moment at which this
            // thread wakes.
            QThread::msleep(SingleInstanceProtocolHandler::kMaxConnectionMs + 1000);
        } else {
            // Sent from another process because this thread blocks in waitpid() meanwhile. The
            // stall lasts until the child has finished with its last connection, and half a second
            // more.
            const pid_t sender = sendFromChild(socketPath, QFile::encodeName(path), connections);
            QVERIFY(sender > 0);
            int status = 0;
            QCOMPARE(::waitpid(sender, &status, 0), sender);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QThread::msleep(500);
        }
        QTRY_COMPARE(m_log->entries, QStringList{QStringLiteral("file:") + path});
        QTest::qWait(300);
        QCOMPARE(m_log->entries, QStringList{QStringLiteral("file:") + path});
    }

    // A socket path that cannot be listened on: the primary goes on without hand-overs, and a later launch,
    // which cannot reach it, refuses to start rather than become a second primary.
    void aLaunchThatCannotReachThePrimaryRefuses()
    {
        const QString socketPath = SingleInstanceProtocolHandler::socketPath(kServerName);
        // A folder with something in it blocks the path: a socket cannot be bound there, and the
        // folder cannot be removed with a simple unlink as a stale socket file can.
        QVERIFY(QDir().mkpath(socketPath + QStringLiteral("/inside")));
        // The folder has to go however the test ends, or no later test could listen at this path.
        const auto removeFolder = qScopeGuard([&] { QDir(socketPath).removeRecursively(); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Server listen failed")));
        startPrimary();
        qint64 elapsedMs = 0;
        QCOMPARE(launch({}, m_folder.path(), &elapsedMs), 1);
        QVERIFY2(m_lastOutput.contains(QLatin1String("not starting a second instance")), qPrintable(m_lastOutput));
        QVERIFY2(!m_lastOutput.contains(QLatin1String("Primary instance started")), qPrintable(m_lastOutput));
        QVERIFY2(elapsedMs < SingleInstanceProtocolHandler::kStartingPrimaryMs + 3000, qPrintable(QString::number(elapsedMs)));
        // Neither the primary nor the launch has cleared the path to get its way.
        QVERIFY(QFileInfo(socketPath).isDir());
    }

    void laterLaunchesHandTheirRequestOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("workingFolder");
        QTest::addColumn<QStringList>("expected");

        // "@" stands for the test's file folder; "file-url:" makes a file URL of the path.
        QTest::newRow("no arguments") << QStringList{} << QStringLiteral("@") << QStringList{QStringLiteral("raise")};
        QTest::newRow("absolute document") << QStringList{QStringLiteral("@/capture.kescapture")} << QStringLiteral("@/..")
                                           << QStringList{QStringLiteral("file:@/capture.kescapture")};
        // The launch resolves the name against its own working folder before it hands it over; the
        // primary runs in another one and could not.
        QTest::newRow("relative document from another folder")
            << QStringList{QStringLiteral("relative.kescapture")} << QStringLiteral("@/sub")
            << QStringList{QStringLiteral("file:@/sub/relative.kescapture")};
        QTest::newRow("relative path with a folder") << QStringList{QStringLiteral("sub/relative.kescapture")}
                                                     << QStringLiteral("@")
                                                     << QStringList{QStringLiteral("file:@/sub/relative.kescapture")};
        QTest::newRow("file URL") << QStringList{QStringLiteral("file-url:@/with space.png")}
                                  << QStringLiteral("@/..") << QStringList{QStringLiteral("file:@/with space.png")};
        QTest::newRow("path and URL, in order")
            << QStringList{QStringLiteral("@/capture.kescapture"), QStringLiteral("kestrelio://open?x=1")}
            << QStringLiteral("@") << QStringList{QStringLiteral("file:@/capture.kescapture"), QStringLiteral("url:open")};
        // The missing file is left out without a trace in the entries. No raise takes its place,
        // because other requests remain.
        QTest::newRow("several files, in order, the refused left out")
            << QStringList{QStringLiteral("X.PNG"), QStringLiteral("gone.kescapture"), QStringLiteral("file-url:@/with space.png"),
                           QStringLiteral("capture.kescapture")}
            << QStringLiteral("@")
            << QStringList{QStringLiteral("file:@/X.PNG"), QStringLiteral("file:@/with space.png"),
                           QStringLiteral("file:@/capture.kescapture")};
        QTest::newRow("upper-case image suffix") << QStringList{QStringLiteral("X.PNG")} << QStringLiteral("@")
                                                 << QStringList{QStringLiteral("file:@/X.PNG")};
        // Image suffixes are taken in any case, the document suffix in lower case alone. With
        // nothing left to open, the launch asks the primary to raise itself.
        QTest::newRow("upper-case document suffix") << QStringList{QStringLiteral("x.KESCAPTURE")}
                                                    << QStringLiteral("@") << QStringList{QStringLiteral("raise")};
        QTest::newRow("FIFO named as an image") << QStringList{QStringLiteral("fifo.png")} << QStringLiteral("@")
                                                << QStringList{QStringLiteral("raise")};
        QTest::newRow("folder named as an image") << QStringList{QStringLiteral("folder.png")} << QStringLiteral("@")
                                                  << QStringList{QStringLiteral("raise")};
        QTest::newRow("missing document") << QStringList{QStringLiteral("gone.kescapture")} << QStringLiteral("@")
                                          << QStringList{QStringLiteral("raise")};
        // The link's own path is delivered, not the path of the file it leads to.
        QTest::newRow("link to a document") << QStringList{QStringLiteral("link.kescapture")} << QStringLiteral("@")
                                            << QStringList{QStringLiteral("file:@/link.kescapture")};
        QTest::newRow("URL without a host") << QStringList{QStringLiteral("kestrelio://")} << QStringLiteral("@")
                                            << QStringList{QStringLiteral("raise")};
        QTest::newRow("other scheme") << QStringList{QStringLiteral("https://example.com/a.png")}
                                      << QStringLiteral("@") << QStringList{QStringLiteral("raise")};
        QTest::newRow("every URL, in order")
            << QStringList{QStringLiteral("kestrelio://first"), QStringLiteral("kestrelio://second")}
            << QStringLiteral("@") << QStringList{QStringLiteral("url:first"), QStringLiteral("url:second")};
    }

    void laterLaunchesHandTheirRequestOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, workingFolder);
        QFETCH(QStringList, expected);
        // files() with an empty name ends in a slash. Cleaned of it, "@/sub" becomes a path with
        // single slashes that equals the one delivered.
        const QString folder = QDir::cleanPath(files(QString()));
        const auto resolve = [&folder](QString text) { return text.replace(QLatin1Char('@'), folder); };
        // The folder is filled in before the URL is made, since fromLocalFile() needs the finished
        // path. mid(9) drops the nine characters of "file-url:".
        for (QString& argument : arguments) {
            argument = resolve(argument);
            if (argument.startsWith(QLatin1String("file-url:")))
                argument = QUrl::fromLocalFile(argument.mid(9)).toString();
        }
        for (QString& entry : expected)
            entry = resolve(entry);
        startPrimary();

        qint64 elapsedMs = 0;
        QCOMPARE(launch(arguments, QDir::cleanPath(resolve(workingFolder)), &elapsedMs), 0);
        QVERIFY2(m_lastOutput.contains(QLatin1String("Forwarded to running instance and exiting")), qPrintable(m_lastOutput));
        QTRY_COMPARE(m_log->entries, expected);
        QTest::qWait(100);
        QCOMPARE(m_log->entries, expected);
        // Only the launch without arguments is timed, from starting the process to its end.
        if (arguments.isEmpty())
            QVERIFY2(elapsedMs < 1000, qPrintable(QString::number(elapsedMs)));
    }

    // A later launch hands over before it connects to a display: it does so even with none reachable.
    void aLaterLaunchNeedsNoDisplay()
    {
        startPrimary();
        const QString document = files(QStringLiteral("capture.kescapture"));
        // These variables replace the offscreen platform that launch() sets. With no X server at
        // that display number, a program that connected first could not end with 0.
        QCOMPARE(launch({document}, m_folder.path(), nullptr,
                        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                         {QStringLiteral("DISPLAY"), QStringLiteral(":65000")}}),
                 0);
        QTRY_COMPARE(m_log->entries, QStringList{QStringLiteral("file:") + document});
    }

    void aQueryKeyGivenTwiceKeepsItsLastValue()
    {
        startPrimary();
        // Keys are told apart by case, so "mode" ends as "b" and "Mode" as "c". Parameters are
        // decoded while the URL keeps its "%20". No shell is involved, so the "&" needs no
        // quoting.
        QCOMPARE(launch({QStringLiteral("kestrelio://open?mode=a&mode=b&Mode=c&text=two%20words")}, m_folder.path()), 0);
        QTRY_COMPARE(m_log->commands.size(), 1);
        const ProtocolCommand command = m_log->commands.first();
        QCOMPARE(command.action, QStringLiteral("open"));
        QCOMPARE(command.params.value(QStringLiteral("mode")), QStringLiteral("b"));
        QCOMPARE(command.params.value(QStringLiteral("Mode")), QStringLiteral("c"));
        QCOMPARE(command.params.value(QStringLiteral("text")), QStringLiteral("two words"));
        QCOMPARE(command.url, QStringLiteral("kestrelio://open?mode=a&mode=b&Mode=c&text=two%20words"));
    }

    // The sender's bytes are taken together until it closes the connection.
    void theWireCarriesOneMessagePerConnection_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QStringList>("expected");

        const QByteArray path = QFile::encodeName(files(QStringLiteral("capture.kescapture")));
        // Cut after 5 and after 12 bytes, with 150 ms between the pieces. A primary that took a
        // single read for the message would see a fragment of the path.
        QTest::newRow("three pieces with pauses")
            << QList<QByteArray>{path.left(5), path.mid(5, 7), path.mid(12)} << 150
            << QStringList{QStringLiteral("file:") + QString::fromUtf8(path)};
        QTest::newRow("surrounding white space") << QList<QByteArray>{"  \n" + path + "\n "} << 0
                                                 << QStringList{QStringLiteral("file:") + QString::fromUtf8(path)};
        // A message without a usable request still tells of a launch, so the primary is asked to
        // raise itself; the same holds for a connection that closes without a byte.
        QTest::newRow("blanks only") << QList<QByteArray>{" \n\t ", "  "} << 50 << QStringList{QStringLiteral("raise")};
        QTest::newRow("nothing") << QList<QByteArray>{} << 0 << QStringList{QStringLiteral("raise")};
        // The message carries no working folder, so a relative path cannot be resolved on this
        // side.
        QTest::newRow("relative path refused") << QList<QByteArray>{"capture.kescapture"} << 0
                                               << QStringList{QStringLiteral("raise")};
        QTest::newRow("upper-case document suffix") << QList<QByteArray>{QFile::encodeName(files(QStringLiteral("x.KESCAPTURE")))}
                                                    << 0 << QStringList{QStringLiteral("raise")};
        QTest::newRow("FIFO refused") << QList<QByteArray>{QFile::encodeName(files(QStringLiteral("fifo.png")))} << 0
                                      << QStringList{QStringLiteral("raise")};
        // The cut falls inside the action: read piece by piece, the first part alone would already
        // pass for the command "sh".
        QTest::newRow("URL in two pieces") << QList<QByteArray>{"kestrelio://sh", "ow?tab=general"} << 100
                                           << QStringList{QStringLiteral("url:show")};
        QTest::newRow("unknown text") << QList<QByteArray>{"hello"} << 0 << QStringList{QStringLiteral("raise")};
        // The zero byte is built by count and value, because a QByteArray made from the literal
        // "\0" would be empty.
        QTest::newRow("requests parted by NUL") << QList<QByteArray>{"kestrelio://show", QByteArray(1, '\0') + path}
                                                << 50
                                                << QStringList{QStringLiteral("url:show"),
                                                               QStringLiteral("file:") + QString::fromUtf8(path)};
    }

    void theWireCarriesOneMessagePerConnection()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, pauseMs);
        QFETCH(QStringList, expected);
        startPrimary();
        send(pieces, pauseMs);
        // The same entries are compared twice: the first comparison waits for them to arrive, the
        // second shows that nothing follows them.
        QTRY_COMPARE(m_log->entries, expected);
        QTest::qWait(100);
        QCOMPARE(m_log->entries, expected);
    }

    void anOverlongMessageIsDropped()
    {
        startPrimary();
        const QByteArray path = QFile::encodeName(files(QStringLiteral("capture.kescapture")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped: longer than 65536 bytes")));
        // The path alone would be a valid request, and surrounding blanks are normally ignored.
        // The 65536 blanks after it push the message over the limit, and the empty log shows that
        // the whole is dropped, not cut to size, and raises nothing.
        send({path, QByteArray(SingleInstanceProtocolHandler::kMaxMessageBytes, ' ')});
        QTest::qWait(300);
        QCOMPARE(m_log->entries, QStringList());
    }

    void aConnectionHeldOpenIsDropped()
    {
        startPrimary();
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceProtocolHandler::socketPath(kServerName));
        QVERIFY(socket.waitForConnected(1000));
        // A complete and valid path, but neither an end mark nor a close follows it, so the
        // primary cannot know that the message is finished.
        socket.write(QFile::encodeName(files(QStringLiteral("capture.kescapture"))));
        QVERIFY(socket.waitForBytesWritten(1000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped: connection open longer than 5000 ms")));
        // Leaves two seconds beyond the limit of 5000 ms. The polling runs the event loop, by
        // which this socket learns that the other side has closed.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 7000);
        QTest::qWait(100);
        QCOMPARE(m_log->entries, QStringList());
    }

    // A newline in a forwarded request cannot write a line of its own into the log: what is echoed is
    // quoted and escaped.
    void aForwardedNewlineStaysInItsLine()
    {
        startPrimary();
        // In the pattern, "\\n" stands for a backslash and the letter n, as an escaped newline is
        // printed, and "$" asks for the closing quote at the very end. With a real newline in its
        // place the message would not match, and the test would fail.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               R"(ignored: "/elsewhere/x\\n\[FATAL\] forged\.png"$)")));
        send({QByteArray("/elsewhere/x\n[FATAL] forged.png")});
        QTRY_COMPARE(m_log->entries, QStringList{QStringLiteral("raise")});
    }

    // A flood of connections leaves the primary listening: it holds a bounded number of them, as many as it
    // has descriptors for, and leaves the rest waiting, dropping none; a later request still gets through.
    void aFloodOfConnectionsLeavesThePrimaryListening_data()
    {
        QTest::addColumn<int>("spareDescriptors");
        QTest::addColumn<int>("connections");
        // Descriptors are plentiful here, so the server's own bound on held connections is what
        // limits it.
        QTest::newRow("more than it holds") << 1000 << 300;
        // With 24 to spare, the descriptors run out before that bound is reached, and the primary
        // has to cope with connections it cannot take yet.
        QTest::newRow("out of descriptors") << 24 << 1100;
    }

    void aFloodOfConnectionsLeavesThePrimaryListening()
    {
        QFETCH(int, spareDescriptors);
        QFETCH(int, connections);
        startPrimary();
        // Counted once the primary listens, so that its own descriptors belong to the baseline and
        // later differences show what the flood adds.
        const int baseline = openDescriptors();
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &previous), 0);
        rlimit lowered = previous;
        // With 40 descriptors open and 24 to spare the limit becomes 64. It never goes above the
        // previous one, and the hard limit stays as it was, so the old value can be set again.
        lowered.rlim_cur = std::min<rlim_t>(previous.rlim_cur, rlim_t(baseline + spareDescriptors));
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        // Restores the limit when a check fails on the way. The normal path restores it earlier,
        // before the last request is sent.
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &previous); });

        QTest::failOnWarning(QRegularExpression(QStringLiteral("Dropping second instance connections")));
        const pid_t flood = floodFromChild(SingleInstanceProtocolHandler::socketPath(kServerName), connections, 1500);
        QVERIFY(flood > 0);
        int most = 0;
        QElapsedTimer clock;
        clock.start();
        // The child holds its connections for 1.5 s, so 2.5 s cover the flood and its end. The
        // event loop runs between the samples, and the highest count is kept.
        while (clock.elapsed() < 2500) {
            QTest::qWait(20);
            most = std::max(most, openDescriptors() - baseline);
        }
        int status = 0;
        QCOMPARE(::waitpid(flood, &status, 0), flood);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The margin of 8 leaves room for descriptors that are not held connections.
        QVERIFY2(most <= LocalRequestServer::kMaxHeldConnections + 8, qPrintable(QString::number(most)));
        ::setrlimit(RLIMIT_NOFILE, &previous);

        QTest::qWait(300);
        // A connection closed without a byte asks for a raise, so the flood may have filled the
        // log. Cleared, it shows just the request that follows.
        m_log->entries.clear();
        const QString path = files(QStringLiteral("capture.kescapture"));
        send({QFile::encodeName(path)});
        QTRY_COMPARE(m_log->entries, QStringList{QStringLiteral("file:") + path});
    }

    // A first launch queues what its command line asks until the program is ready, commands first.
    void aFirstLaunchDeliversItsRequestsWhenReady()
    {
        const QString document = files(QStringLiteral("capture.kescapture"));
        const QString image = files(QStringLiteral("with space.png"));
        // The first argument is the program's own name, as on a real command line. Document and
        // image stand on either side of the URL, so the later order shows that requests are sorted
        // by kind.
        SingleInstanceProtocolHandler primary(kServerName, kScheme,
                                              {QStringLiteral("kestrelio"), document, QStringLiteral("kestrelio://open?x=1"),
                                               QUrl::fromLocalFile(image).toString()});
        QVERIFY(primary.isPrimary());
        RequestLog log(&primary);
        QTest::qWait(50);
        QCOMPARE(log.entries, QStringList());
        // Requests of later launches join the same queue while the program is not ready, and
        // nothing may reach the log until it is.
        send({QFile::encodeName(files(QStringLiteral("X.PNG")))});
        send({"kestrelio://later"});
        QTest::qWait(300);
        QCOMPARE(log.entries, QStringList());
        primary.setReady();
        // Commands come before files, and each kind keeps its order of arrival: "open" from the
        // command line before "later" from the socket, then the two files of the command line
        // before X.PNG. The comparison needs no wait, as setReady() delivers within the call.
        QCOMPARE(log.entries, (QStringList{QStringLiteral("url:open"), QStringLiteral("url:later"),
                                           QStringLiteral("file:") + document, QStringLiteral("file:") + image,
                                           QStringLiteral("file:") + files(QStringLiteral("X.PNG"))}));
        // Once ready, nothing waits any more: the empty message becomes a raise, the sixth entry
        // after the five above.
        send({});
        QTRY_COMPARE(log.entries.size(), 6);
        QCOMPARE(log.entries.last(), QStringLiteral("raise"));
    }

    void aFirstLaunchTakesItsFileArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        const QString document = files(QStringLiteral("capture.kescapture"));
        QTest::newRow("path") << document << document;
        QTest::newRow("file URL") << QUrl::fromLocalFile(files(QStringLiteral("with space.png"))).toString()
                                  << files(QStringLiteral("with space.png"));
        QTest::newRow("upper-case document suffix") << files(QStringLiteral("x.KESCAPTURE")) << QString();
        QTest::newRow("FIFO") << files(QStringLiteral("fifo.png")) << QString();
        QTest::newRow("folder") << files(QStringLiteral("folder.png")) << QString();
        QTest::newRow("text file") << files(QStringLiteral("notes.txt")) << QString();
    }

    void aFirstLaunchTakesItsFileArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        SingleInstanceProtocolHandler primary(kServerName, kScheme, {QStringLiteral("kestrelio"), argument});
        QVERIFY(primary.isPrimary());
        RequestLog log(&primary);
        primary.setReady();
        // An empty expectation means no entry at all. Unlike a later launch, a first one with an
        // unusable argument asks for no raise.
        QCOMPARE(log.entries, expected.isEmpty() ? QStringList() : QStringList{QStringLiteral("file:") + expected});
    }

    // X11 sends no file-open events; Qt's own are sent here by hand.
    void fileOpenEventsAreTakenOrPassedOn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QStringList>("expected");
        const QString image = files(QStringLiteral("X.PNG"));
        QTest::newRow("image file") << image << QUrl() << true << QStringList{QStringLiteral("file:") + image};
        QTest::newRow("document file") << files(QStringLiteral("capture.kescapture")) << QUrl() << true
                                       << QStringList{QStringLiteral("file:") + files(QStringLiteral("capture.kescapture"))};
        // An event the handler cannot use is passed on unconsumed, so that another receiver may
        // still take it, and it leaves no entry.
        QTest::newRow("upper-case document suffix") << files(QStringLiteral("x.KESCAPTURE")) << QUrl() << false
                                                    << QStringList();
        QTest::newRow("FIFO") << files(QStringLiteral("fifo.png")) << QUrl() << false << QStringList();
        QTest::newRow("scheme URL") << QString() << QUrl(QStringLiteral("kestrelio://capture?mode=2")) << true
                                    << QStringList{QStringLiteral("url:capture")};
        QTest::newRow("scheme URL without host") << QString() << QUrl(QStringLiteral("kestrelio:")) << false
                                                 << QStringList();
        QTest::newRow("other scheme") << QString() << QUrl(QStringLiteral("https://example.com/")) << false
                                      << QStringList();
    }

    void fileOpenEventsAreTakenOrPassedOn()
    {
        QFETCH(QString, file);
        QFETCH(QUrl, url);
        QFETCH(bool, consumed);
        QFETCH(QStringList, expected);
        startPrimary();
        QObject receiver;
        // As an event filter the handler sees the event before the receiver does. A plain QObject
        // does not handle file-open events, so sendEvent() returns true just when the filter has
        // consumed it.
        receiver.installEventFilter(m_primary.get());
        // A row fills in either the file or the URL, and the empty URL selects the event made from
        // a path.
        QFileOpenEvent event = url.isEmpty() ? QFileOpenEvent(file) : QFileOpenEvent(url);
        QCOMPARE(QCoreApplication::sendEvent(&receiver, &event), consumed);
        QCOMPARE(m_log->entries, expected);
    }

    void theSocketIsTheOwnersOnly()
    {
        startPrimary();
        const QString path = SingleInstanceProtocolHandler::socketPath(kServerName);
        QCOMPARE(QFileInfo(path).absolutePath(), m_folder.filePath(QStringLiteral("runtime")));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_uid, ::getuid());
        // 077 covers the rights of group and others. For a mode of 0600 the result is 0, while
        // 0660 would leave 060.
        QCOMPARE(info.st_mode & 077, 0u);
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info), 0);
        // The whole mode is compared here: the primary must leave the folder as initTestCase() set
        // it.
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    // A primary killed without cleaning up leaves its socket file; the next start takes the place over.
    void aStaleSocketIsTakenOver()
    {
        QProcess killed;
        QVERIFY(startRunningPrimary(killed));
        // SIGKILL cannot be caught, so the program has no chance to remove its socket file.
        QCOMPARE(::kill(pid_t(killed.processId()), SIGKILL), 0);
        QVERIFY(killed.waitForFinished(5000));
        // Checks the premise: without the file left behind, the start below would show nothing
        // about taking it over.
        QVERIFY(QFileInfo::exists(SingleInstanceProtocolHandler::socketPath(kServerName)));

        startPrimary();
        // The launch shows that the new primary really listens at the old path, beyond just
        // calling itself primary.
        QCOMPARE(launch({}, m_folder.path()), 0);
        QTRY_COMPARE(m_log->entries, QStringList{QStringLiteral("raise")});
    }

private:
    // Members are destroyed in reverse order: the log, then the primary, and the folder last, so
    // it outlives the primary whose socket lies in it.
    QTemporaryDir m_folder;
    std::unique_ptr<SingleInstanceProtocolHandler> m_primary;
    std::unique_ptr<RequestLog> m_log;
    // Holds the output of the last launch() whose process ended by itself. One that could not
    // start or was killed for taking too long leaves the earlier text in place.
    QString m_lastOutput;
};

// No window is made in this process, so the test runs without a GUI application and needs no
// display of its own.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
