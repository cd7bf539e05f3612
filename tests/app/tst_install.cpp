/*
 * Installs the build tree once into a temporary prefix and checks the result: the files and their
 * contents, the verdict of external tools, and the behaviour of the installed program.
 * initTestCase fills m_prefix and the later tests read from it; if the install fails, Qt Test
 * skips them. Command-line tools go through run(), which waits for their end, while the program
 * itself has its own QProcess because it has to be watched while running. The MIME and desktop
 * database tools also write their indexes into the prefix.
 */
#include "desktopentry.h"
#include "desktopregistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An exitCode of -1 covers a tool that crashed, did not start or ran too long, so comparing with 0
// rejects these as well as an ordinary error.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // With both channels in one text, a failure report holds the tool's errors, and an empty
    // output means that it was silent on both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A tool that cannot be started also ends up here, with the same text. On a real timeout the
    // local QProcess kills the tool as it goes out of scope.
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("<timeout>")};
    // exitCode() has a meaning only after a normal exit. Trimming drops the final newline, so
    // callers can compare the output with an exact string.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll()).trimmed()};
}

// A file that cannot be opened gives the same empty array as an empty file; callers notice through
// the content they then miss.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Kept as text because the sizes become folder names, such as 48x48; the icon rows convert them to
// pixels.
const QStringList kIconSizes = {QStringLiteral("16"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("32"),
                                QStringLiteral("48"), QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("256"),
                                QStringLiteral("512")};

}

// `cmake --install` into a temporary prefix, checked with the tools a packager and a desktop use, and the
// installed program started from it under temporary XDG folders.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        // BUILD_DIR has to be a string literal set by the build. The tree must be built already,
        // since --install only copies.
        const ToolRun install = run(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                             QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void theWholeProgramIsInstalled_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"bin/kestrelio", "bin/kestrelio-thumbnailer", "share/applications/kestrelio.desktop",
                                 "share/mime/packages/kestrelio.xml", "share/thumbnailers/kestrelio.thumbnailer",
                                 "share/metainfo/io.orvendale.kestrelio.metainfo.xml",
                                 "share/icons/hicolor/scalable/apps/kestrelio.svg",
                                 "share/icons/hicolor/scalable/mimetypes/application-x-kescapture.svg",
                                 "share/doc/kestrelio/LICENSE", "share/doc/kestrelio/THIRD_PARTY_NOTICES.md"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void theWholeProgramIsInstalled()
    {
        QFETCH(QString, file);
        // size() is 0 for a missing file, so this one check rejects both an absent and an empty
        // one.
        QVERIFY2(QFileInfo(m_prefix.filePath(file)).size() > 0, qPrintable(file));
        if (file.startsWith(QLatin1String("bin/")))
            QVERIFY(QFileInfo(m_prefix.filePath(file)).isExecutable());
    }

    // Each licence text of what the program ships, installed where the installed notices name it, with the
    // licence and its holder in it.
    void theShippedLicencesAreInstalled_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("says");
        const QString ofl = QStringLiteral("SIL OPEN FONT LICENSE Version 1.1");
        QTest::newRow("Inter") << "share/doc/kestrelio/licenses/Inter-OFL.txt"
                               << QStringList{QStringLiteral("The Inter Project Authors"), ofl};
        QTest::newRow("Archivo") << "share/doc/kestrelio/licenses/Archivo-OFL.txt"
                                 << QStringList{QStringLiteral("The Archivo Project Authors"), ofl};
        QTest::newRow("pluralize") << "share/doc/kestrelio/licenses/pluralize-MIT.txt"
                                   << QStringList{QStringLiteral("Blake Embrey"),
                                                  QStringLiteral("Permission is hereby granted, free of charge")};
    }

    void theShippedLicencesAreInstalled()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, says);
        const QString notices = installedNotices();
        // The backquotes are part of the search, so a longer path that merely contains this one
        // does not count.
        QVERIFY(notices.contains(QLatin1Char('`') + file + QLatin1Char('`')));
        const QString text = QString::fromUtf8(readFile(m_prefix.filePath(file)));
        // The match is literal: each phrase has to stand in the file with the same spacing and no
        // line break inside it.
        for (const QString& phrase : says)
            QVERIFY2(text.contains(phrase), qPrintable(phrase));
    }

    // Every path the notices name is an installed one, and there is one.
    void theNoticesNameOnlyInstalledFiles()
    {
        const QString notices = installedNotices();
        // Checked separately, because the pattern below picks up only paths that begin with
        // share/.
        QVERIFY(!notices.contains(QLatin1String("third_party/")));
        const QRegularExpression named(QStringLiteral("`(share/[^`]+)`"));
        int count = 0;
        for (const QRegularExpressionMatch& match : named.globalMatch(notices)) {
            QVERIFY2(QFileInfo(m_prefix.filePath(match.captured(1))).size() > 0, qPrintable(match.captured(1)));
            ++count;
        }
        // One for each licence row above. Without the count, notices that quote no path would pass
        // the loop; a path quoted twice counts twice.
        QCOMPARE(count, 3);
    }

    // Each icon at each hicolor size, drawn square at that size with the mark's colour in it.
    void iconsComeAtTheHicolorSizes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        // Nine sizes by two icons make 18 rows. Size 48 with the first icon gives
        // share/icons/hicolor/48x48/apps/kestrelio.png.
        for (const QString& size : kIconSizes) {
            for (const char* icon : {"apps/kestrelio.png", "mimetypes/application-x-kescapture.png"})
                QTest::newRow(qPrintable(size + QLatin1Char(' ') + QLatin1String(icon)))
                    << QStringLiteral("share/icons/hicolor/%1x%1/%2").arg(size, QLatin1String(icon)) << size.toInt();
        }
    }

    void iconsComeAtTheHicolorSizes()
    {
        QFETCH(QString, file);
        QFETCH(int, size);
        const QImage icon(m_prefix.filePath(file));
        // An image that is missing or cannot be decoded has size 0 x 0 and fails here, before the
        // pixel below is read.
        QCOMPARE(icon.size(), QSize(size, size));
        // At size 16 this is pixel (8, 8). It only has to be not fully transparent; its colour is
        // not compared.
        const QColor centre = icon.pixelColor(size / 2, size / 2);
        QVERIFY2(centre.alpha() > 0, qPrintable(file));
    }

    void theToolsAcceptTheFiles_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop-file-validate")
            << "desktop-file-validate" << QStringList{QStringLiteral("share/applications/kestrelio.desktop")};
        QTest::newRow("appstreamcli validate")
            << "appstreamcli"
            << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--explain"),
                           QStringLiteral("share/metainfo/io.orvendale.kestrelio.metainfo.xml")};
    }

    void theToolsAcceptTheFiles()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        // The rows name files relative to the prefix, and run() sets no working folder, so those
        // paths are made absolute here. Words such as validate pass unchanged.
        for (QString& argument : arguments) {
            if (argument.startsWith(QLatin1String("share/")))
                argument = m_prefix.filePath(argument);
        }
        const ToolRun result = run(tool, arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        // This tool can exit with 0 and still print warnings or hints, so it must be silent too.
        // appstreamcli reports on success as well and is judged by its exit code alone.
        if (tool == QLatin1String("desktop-file-validate"))
            QCOMPARE(result.output, QString());
    }

    // The package's MIME file is the one the program's own registration writes, and the database takes it.
    void theDocumentTypeIsOneFile()
    {
        const QString package = m_prefix.filePath(QStringLiteral("share/mime/packages/kestrelio.xml"));
        QCOMPARE(readFile(package), DesktopRegistration::mimePackageText());
        // Generates globs2 and subclasses from the package file, so it has to run before the two
        // reads below.
        const ToolRun update = run(QStringLiteral("update-mime-database"), {m_prefix.filePath(QStringLiteral("share/mime"))});
        QVERIFY2(update.exitCode == 0, qPrintable(update.output));
        // A globs2 line starts with a weight, which the search leaves out.
        QVERIFY(readFile(m_prefix.filePath(QStringLiteral("share/mime/globs2"))).contains("application/x-kescapture:*.kescapture"));
        QVERIFY(readFile(m_prefix.filePath(QStringLiteral("share/mime/subclasses")))
                    .contains("application/x-kescapture application/zip"));
    }

    // Started from the prefix, the program leaves the desktop to the installed files: no entry of its own,
    // and the image viewer stays the default.
    void theInstalledProgramLeavesTheDesktopToThePackage()
    {
        // HOME and the user's XDG folders all point in here, so what the program registers does
        // not land in the desktop of whoever runs the test.
        QTemporaryDir home;
        for (const char* folder : {"config", "data", "runtime", "system/applications"})
            QVERIFY(QDir(home.path()).mkpath(QLatin1String(folder)));
        // The XDG base directory rules ask for a runtime folder that its owner alone can access,
        // mode 0700.
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QFile viewer(home.filePath(QStringLiteral("system/applications/viewer.desktop")));
        QVERIFY(viewer.open(QIODevice::WriteOnly));
        // Claims image/png, so that there is a default which the program could take over.
        viewer.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %U\nMimeType=image/png;\n");
        viewer.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        // Replaces the host's data folders, so that an image viewer installed there cannot become
        // the default and upset the comparisons.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           m_prefix.filePath(QStringLiteral("share")) + QLatin1Char(':') + home.filePath(QStringLiteral("system")));
        // With the prefix first, the bare name kestrelio resolves to the installed copy; the
        // system folders are still needed for xdg-mime.
        environment.insert(QStringLiteral("PATH"), m_prefix.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("DEBUG"));
        // Writes each folder's mimeinfo.cache, the index from types to entries, and so comes
        // before the first query.
        for (const QString& folder : {m_prefix.filePath(QStringLiteral("share/applications")),
                                      home.filePath(QStringLiteral("system/applications"))})
            QCOMPARE(run(QStringLiteral("update-desktop-database"), {folder}).exitCode, 0);
        // Asks in the program's own environment, so the answer reflects the same folders and any
        // default the program has set there.
        const auto defaultFor = [&environment](const QString& type) {
            return run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type}, environment).output;
        };
        // Without this starting point, the same comparison at the end would not show that the
        // default was left alone.
        QCOMPARE(defaultFor(QStringLiteral("image/png")), QStringLiteral("viewer.desktop"));

        // Declared after home: when a check returns early, the process is destroyed and thereby
        // killed before its folders are removed.
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(m_prefix.filePath(QStringLiteral("bin/kestrelio")), {});
        QByteArray output;
        QVERIFY2(QTest::qWaitFor([&] {
                     // Collected across reads, because the awaited line may arrive in pieces.
                     output += program.readAll();
                     return output.contains("Primary instance started");
                 }, 30000), output.constData());
        // The registration ends by making the program the scheme's handler, through the installed entry.
        QTRY_COMPARE_WITH_TIMEOUT(defaultFor(QStringLiteral("x-scheme-handler/kestrelio")),
                                  QStringLiteral("kestrelio.desktop"), 15000);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        // A process that SIGTERM simply kills reports CrashExit, so the program has to handle the
        // signal and end by itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);

        // Absence proves something only once registration has finished, which the wait for the
        // scheme handler made sure of.
        for (const char* file : {"applications/kestrelio.desktop", "mime/packages/kestrelio.xml",
                                 "thumbnailers/kestrelio.thumbnailer"})
            QVERIFY2(!QFileInfo::exists(home.filePath(QStringLiteral("data/")) + QLatin1String(file)), file);
        QCOMPARE(defaultFor(QStringLiteral("image/png")), QStringLiteral("viewer.desktop"));
        // A bare name is looked up on PATH, so the entry holds for whatever prefix is used.
        QCOMPARE(DesktopEntry(m_prefix.filePath(QStringLiteral("share/applications/kestrelio.desktop")))
                     .value(QStringLiteral("TryExec")),
                 QStringLiteral("kestrelio"));
    }

private:
    // Empty when the notices are not installed, which fails the path search in one licence test
    // and the count in the other.
    QString installedNotices() const
    {
        return QString::fromUtf8(readFile(m_prefix.filePath(QStringLiteral("share/doc/kestrelio/THIRD_PARTY_NOTICES.md"))));
    }

    // Created with the test object and deleted with everything in it when that object goes.
    QTemporaryDir m_prefix;
};

// QImage works without a GUI application; the offscreen platform set above is for the started
// program.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
