#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include <unistd.h>

namespace {

// Another X client's view of the clipboard; the event loop runs meanwhile, so this process can answer.
QByteArray paste(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 60000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

QStringList pastedTargets()
{
    return QString::fromLatin1(paste(QStringLiteral("TARGETS"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QImage pastedImage()
{
    const QByteArray png = paste(QStringLiteral("image/png"));
    return png.startsWith("\x89PNG") ? QImage::fromData(png, "PNG") : QImage();
}

// Compared premultiplied, where the PNG round trip is exact.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage filled(const QColor& color)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage noise(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    return image;
}

}

// Copies read back by xclip, a separate X client, as a paste in another application would.
class tst_ClipboardCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_config.isValid());
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        m_clipboardFile = m_runtime.filePath(QStringLiteral("kestrelio_clipboard.png"));
    }

    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
        Logger::s_logLevel = Logger::Warn;
    }

    void copyOffersThePngAndItsFile()
    {
        RenderWindow window;
        QVERIFY(window.show());
        QVERIFY(window.rendersWithOpenGL());
        ExportManager manager;
        manager.setExportDPI(1.0);
        QImage rendered;
        manager.contentToImage(window.item(), 1.0, QStringLiteral("clipboard"),
                               [&rendered](const QImage& image) { rendered = image; });
        QTRY_VERIFY(!rendered.isNull());

        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.copyToClipboard(window.item(), 1.0);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), QStringLiteral("clipboard"));
        QVERIFY(!manager.isExporting());

        const QStringList targets = pastedTargets();
        for (const char* target : {"image/png", "text/uri-list", "x-special/gnome-copied-files"})
            QVERIFY2(targets.contains(QLatin1String(target)), qPrintable(targets.join(QLatin1Char(' '))));
        QCOMPARE(comparable(pastedImage()), comparable(rendered));

        const QByteArray url = QUrl::fromLocalFile(m_clipboardFile).toEncoded();
        QCOMPARE(paste(QStringLiteral("text/uri-list")).trimmed(), url);
        QCOMPARE(paste(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + url);
        QCOMPARE(comparable(QImage(m_clipboardFile)), comparable(rendered));
    }

    void copyImageFileOfAJpegPastesPng()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(filled(QColor(30, 120, 200)).save(path, "JPEG"));
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.copyImageFile(path);
        QCOMPARE(completed.count(), 1);
        const QByteArray png = paste(QStringLiteral("image/png"));
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(comparable(QImage::fromData(png, "PNG")), comparable(QImage(path)));
    }

    void copyImageFileFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << "" << "No file path specified";
        QTest::newRow("no image") << "notes.txt" << "Failed to load image file";
    }

    void copyImageFileFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        QTemporaryDir folder;
        QString path;
        if (!file.isEmpty()) {
            path = folder.filePath(file);
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not an image");
        }
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("copyImageFile: ")));
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.copyImageFile(path);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
    }

    // Only the newest background copy lands, in the clipboard and the file; a synchronous copy is no newer one.
    void backgroundCopies_data()
    {
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QString>("landed");
        QTest::addColumn<QString>("log");
        QTest::newRow("second async copy before the first's worker")
            << QStringList{"async red", "async blue"} << "blue" << "superseded by a newer copy, discarding";
        // The first worker has written its file when the second copy starts; its handler still runs later.
        QTest::newRow("second async copy after the first's worker, before its handler")
            << QStringList{"async red", "workers done", "async blue"} << "blue" << "superseded by a newer copy, discarding";
        QTest::newRow("sync copy after an async one") << QStringList{"async red", "sync blue"} << "red" << "";
        QTest::newRow("async copy of a null image after an async one")
            << QStringList{"async red", "async null"} << "red" << "copyImageToClipboardAsync: null image";
    }

    void backgroundCopies()
    {
        QFETCH(QStringList, copies);
        QFETCH(QString, landed);
        QFETCH(QString, log);
        Logger::s_logLevel = Logger::Info;
        if (!log.isEmpty())
            QTest::ignoreMessage(log.contains(QLatin1String("null")) ? QtWarningMsg : QtDebugMsg,
                                 QRegularExpression(QRegularExpression::escape(log) + QStringLiteral("$")));
        for (const QString& copy : copies) {
            if (copy == QLatin1String("workers done")) {
                QThreadPool::globalInstance()->waitForDone();
                continue;
            }
            const QString color = copy.section(QLatin1Char(' '), 1);
            const QImage image = color == QLatin1String("null") ? QImage() : filled(QColor(color));
            if (copy.startsWith(QLatin1String("async")))
                ExportManager::copyImageToClipboardAsync(image);
            else
                QVERIFY(ExportManager::copyImageToClipboard(image));
        }
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        Logger::s_logLevel = Logger::Warn;

        const QImage expected = comparable(filled(QColor(landed)));
        QCOMPARE(comparable(pastedImage()), expected);
        QCOMPARE(comparable(QImage(m_clipboardFile)), expected);
        QCOMPARE(QDir(m_runtime.path()).entryList(QDir::Files), QStringList{QStringLiteral("kestrelio_clipboard.png")});
    }

    void largeImageCrossesInIncrements()
    {
        const QImage image = noise(QSize(3840, 2160));
        QVERIFY(ExportManager::copyImageToClipboard(image));
        QCOMPARE(pastedImage(), image);
    }

    // The folder the clipboard file goes into is made, private, when the session has not made it yet.
    void missingRuntimeFolderIsMadeForTheFile()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("user/runtime"));
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

        QVERIFY(ExportManager::copyImageToClipboard(filled(Qt::green)));
        const QString file = folder + QStringLiteral("/kestrelio_clipboard.png");
        QCOMPARE(paste(QStringLiteral("text/uri-list")).trimmed(), QUrl::fromLocalFile(file).toEncoded());
        QCOMPARE(comparable(QImage(file)), comparable(filled(Qt::green)));
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void noFileIsOfferedWhenItCannotBeWritten()
    {
        if (::geteuid() != 0)
            QSKIP("an unwritable runtime folder needs a read-only mount, which needs root");
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(folder));
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "ro,mode=0700,size=64k", "tmpfs", folder}) != 0)
            QSKIP("tmpfs could not be mounted");
        const auto restore = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {folder});
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

        QVERIFY(ExportManager::copyImageToClipboard(filled(Qt::green)));
        const QStringList targets = pastedTargets();
        QVERIFY(targets.contains(QStringLiteral("image/png")));
        QVERIFY(!targets.contains(QStringLiteral("text/uri-list")));
        QVERIFY(!targets.contains(QStringLiteral("x-special/gnome-copied-files")));
        QCOMPARE(comparable(pastedImage()), comparable(filled(Qt::green)));
    }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    QString m_clipboardFile;
};

QTEST_MAIN(tst_ClipboardCopy)
#include "tst_clipboardcopy.moc"
