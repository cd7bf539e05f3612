/*
 * Checks which request CommandLine derives from a list of arguments, and the value that goes with
 * it. Each row gives the arguments without the program name, which the test puts in front. The
 * value is compared in every row, so requests that carry none must leave it empty.
 */
#include "commandline.h"

#include <QTest>

using Request = CommandLine::Request;

// The requests read from the command line before anything starts; what else is on it is the run's.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void theRequestIsRead_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        QTest::addColumn<QString>("value");

        QTest::newRow("nothing") << QStringList() << Request::Run << QString();
        QTest::newRow("a document") << QStringList{"/tmp/a.kescapture"} << Request::Run << QString();
        QTest::newRow("a link") << QStringList{"kestrelio://capture?mode=region"} << Request::Run << QString();
        // A single dash is not taken for an option, so it does not count as unknown.
        QTest::newRow("a lone dash") << QStringList{"-"} << Request::Run << QString();
        QTest::newRow("Qt's platform option") << QStringList{"-platform", "xcb"} << Request::Run << QString();
        QTest::newRow("Qt's option with two dashes and a value") << QStringList{"--platform=offscreen"} << Request::Run
                                                                  << QString();
        // Here -x is the value of the option before it and is skipped. On its own, as in a row
        // further down, the same -x is an unknown option.
        QTest::newRow("Qt's option whose value starts with a dash")
            << QStringList{"-qwindowtitle", "-x", "/tmp/a.kescapture"} << Request::Run << QString();
        QTest::newRow("Qt's flag") << QStringList{"-reverse"} << Request::Run << QString();
        QTest::newRow("--help") << QStringList{"--help"} << Request::Help << QString();
        QTest::newRow("-h after a document") << QStringList{"/tmp/a.kescapture", "-h"} << Request::Help << QString();
        QTest::newRow("--version") << QStringList{"--version"} << Request::Version << QString();
        // Help is found even though the unknown option comes first, so the search cannot stop at
        // the first bad argument.
        QTest::newRow("help wins over an unknown option") << QStringList{"--bogus", "--help"} << Request::Help
                                                          << QString();
        // The value is the option as typed, with its dashes.
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << Request::UnknownOption << "--bogus";
        QTest::newRow("unknown short option") << QStringList{"/tmp/a.kescapture", "-x"} << Request::UnknownOption
                                              << "-x";
        QTest::newRow("the first unknown option is named") << QStringList{"-x", "--bogus"} << Request::UnknownOption
                                                           << "-x";
        // The value is the permission's name, not the flag.
        QTest::newRow("permission check") << QStringList{"--check-permission", "accessibility"}
                                          << Request::CheckPermission << "accessibility";
        // Only that exact form is the check; the others start the program as before.
        QTest::newRow("permission flag alone") << QStringList{"--check-permission"} << Request::Run << QString();
        QTest::newRow("permission check with more")
            << QStringList{"--check-permission", "accessibility", "more"} << Request::Run << QString();
        QTest::newRow("permission flag second") << QStringList{"accessibility", "--check-permission"} << Request::Run
                                                << QString();
    }

    void theRequestIsRead()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QFETCH(QString, value);
        // The list has the shape of argv, so the program name must come first.
        const CommandLine commandLine(QStringList{QStringLiteral("kestrelio")} + arguments);
        QCOMPARE(commandLine.request(), request);
        QCOMPARE(commandLine.value(), value);
    }
};

// No application object is created, which also shows that the request can be read before there is
// one.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
