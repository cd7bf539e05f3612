/*
 * Saves image files under new names through ExportManager::saveImageFileAs and checks the signals,
 * the bytes and the number of files left. Before each row, init builds a new folder holding one
 * PNG and one JPEG, so rows cannot affect one another. The save is finished when the call returns,
 * which is why the signal counts are read without waiting. Successful saves either copy the
 * source's bytes or encode the image again, and failed ones must leave existing files untouched.
 */
#include "exportmanager.h"
#include "logger.h"

#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty, so a lost file differs from any non-empty content
// it is compared with.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage picture()
{
    // The colour varies with position, up to 63 * 4 = 252 in red and 47 * 5 = 235 in green, so the
    // JPEG has detail that a change of quality alters.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 120));
    return image;
}

}

// Saving an existing image file under another name, as the preview folder's save dialog does.
class tst_SaveImageFileAs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Logger::s_logLevel = Logger::Warn;
        // Replacing the pointer deletes the previous row's folder along with its files.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(picture().save(path("a.PNG"), "PNG"));
        // Re-encoding at the default quality gives other bytes.
        QVERIFY(picture().save(path("a.jpg"), "JPEG", 95));
    }

    void savedUnderTheNewName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("sameBytes");
        QTest::addColumn<QByteArray>("format");
        // Extensions are compared without regard to case, so PNG to png is a plain copy. From jpg
        // to jpeg the extension differs, and the image is encoded again although the format is the
        // same.
        QTest::newRow("same extension in another case copies the bytes") << "a.PNG" << "b.png" << true << QByteArray("png");
        QTest::newRow("jpg to jpeg encodes again") << "a.jpg" << "b.jpeg" << false << QByteArray("jpeg");
        QTest::newRow("png to bmp") << "a.PNG" << "b.bmp" << false << QByteArray("bmp");
        QTest::newRow("over an existing file") << "a.PNG" << "old.png" << true << QByteArray("png");
    }

    void savedUnderTheNewName()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, sameBytes);
        QFETCH(QByteArray, format);
        QVERIFY(writeBytes(path("old.png"), "an older file"));
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.saveImageFileAs(path(source), QUrl::fromLocalFile(path(destination)));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), path(destination));
        QCOMPARE(fileBytes(path(destination)) == fileBytes(path(source)), sameBytes);
        QImageReader reader(path(destination));
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.read().size(), QSize(64, 48));
        // a.PNG, a.jpg and old.png make 3, and a new destination makes 4. A stray file left by the
        // save would raise the count.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files).size(), destination == QLatin1String("old.png") ? 3 : 4);
    }

    void destinationNamingTheSourceLeavesItAsItWas_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::newRow("the same path") << "a.jpg";
        QTest::newRow("through a link") << "link.jpg";
    }

    void destinationNamingTheSourceLeavesItAsItWas()
    {
        QFETCH(QString, destination);
        // Writing through the link would land in a.jpg itself. Encoding it again at the default
        // quality would change its bytes, so the comparison below would notice.
        QVERIFY(QFile::link(path("a.jpg"), path("link.jpg")));
        const QByteArray before = fileBytes(path("a.jpg"));
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.saveImageFileAs(path("a.jpg"), QUrl::fromLocalFile(path(destination)));
        // Saving a file onto itself is reported as a success.
        QCOMPARE(completed.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(fileBytes(path("a.jpg")), before);
    }

    void failuresLeaveTheDestinationAsItWas_data()
    {
        // Local destinations are bare names here because data functions run before init has made
        // the row's folder; the test joins them to it later.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QUrl>("destination");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("log");
        QTest::newRow("no source") << "" << QUrl::fromLocalFile("old.png") << "No source file" << "srcPath is empty";
        QTest::newRow("source not found") << "gone.png" << QUrl::fromLocalFile("old.png") << "Source file not found"
                                          << "source not found";
        QTest::newRow("remote destination") << "a.PNG" << QUrl("https://example.org/b.png") << "Invalid destination"
                                            << "destUrl has no local path";
        QTest::newRow("empty destination") << "a.PNG" << QUrl() << "Invalid destination" << "destUrl has no local path";
        QTest::newRow("source no image") << "notes.txt" << QUrl::fromLocalFile("old.png") << "Failed to read source image"
                                         << "failed to load";
        QTest::newRow("format no writer knows") << "a.PNG" << QUrl::fromLocalFile("old.xyz") << "Failed to write file"
                                                << "failed";
        // PNG to png takes the copying route, so this row covers a failed copy, while the unknown
        // format above covers a failed encoding.
        QTest::newRow("same format into a missing folder") << "a.PNG" << QUrl::fromLocalFile("missing/old.png")
                                                           << "Failed to write file" << "failed";
    }

    void failuresLeaveTheDestinationAsItWas()
    {
        QFETCH(QString, source);
        QFETCH(QUrl, destination);
        QFETCH(QString, error);
        QFETCH(QString, log);
        QVERIFY(writeBytes(path("notes.txt"), "not an image"));
        QVERIFY(writeBytes(path("old.png"), "an older file"));
        QVERIFY(writeBytes(path("old.xyz"), "an older file"));
        // Remote and empty URLs pass through unchanged, as they are meant to be refused as they
        // are.
        if (destination.isLocalFile())
            destination = QUrl::fromLocalFile(path(destination.toLocalFile()));
        // Besides hiding the message, this makes the test fail if no matching one is logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("saveImageFileAs: ") + log));
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        // Joining an empty name to the folder would give the folder's own path, so the empty
        // source is passed on as an empty string.
        manager.saveImageFileAs(source.isEmpty() ? QString() : path(source), destination);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QCOMPARE(completed.count(), 0);
        QCOMPARE(fileBytes(path("old.png")), QByteArray("an older file"));
        QCOMPARE(fileBytes(path("old.xyz")), QByteArray("an older file"));
        // a.PNG, a.jpg, notes.txt, old.png and old.xyz: a failed save adds no partial file.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files).size(), 5);
    }

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(tst_SaveImageFileAs)
#include "tst_saveimagefileas.moc"
