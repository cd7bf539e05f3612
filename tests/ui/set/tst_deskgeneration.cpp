#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "paintedimages.h"

// The committed desk set is what the generator makes of its description, file for file (maps by their
// pixels, as painting on another processor makes them), and the module's list names exactly the files there are.
class tst_DeskGeneration : public QObject
{
    Q_OBJECT

private slots:
    void regeneratesTheCommittedSet();
};

void tst_DeskGeneration::regeneratesTheCommittedSet()
{
    QTemporaryDir output;
    QVERIFY(output.isValid());
    QProcess generator;
    generator.start(QStringLiteral(ROBOTGEN_PATH), {QStringLiteral("--desk"), QStringLiteral(DESK_DESCRIPTION), output.path()});
    QVERIFY(generator.waitForFinished(120000));
    QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());

    const QDir committed(QStringLiteral(COMMITTED_SET));
    QFile list(committed.filePath(QStringLiteral("set.cmake")));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray listed = list.readAll();
    QDirIterator it(output.path(), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString file = QDir(output.path()).relativeFilePath(it.next());
        ++files;
        QVERIFY2(listed.contains(("ui/set/" + file + '\n').toUtf8()), qPrintable(file));
        if (file.endsWith(u".qml") || file.endsWith(u".mesh")) {
            QFile a(committed.filePath(file)), b(it.filePath());
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(file + QStringLiteral(" differs; run scripts/generate-robot.sh")));
        } else {
            // Maps by their pixels, as painted: Qt's raster engine rounds an antialiased edge a level differently on
            // another processor.
            const QImage a(committed.filePath(file)), b(it.filePath());
            QVERIFY2(!a.isNull() && !b.isNull(), qPrintable(file));
            const QString difference = PaintedImages::difference(b, a);
            QVERIFY2(difference.isEmpty(), qPrintable(file + QStringLiteral(" differs (") + difference
                                                      + QStringLiteral("); run scripts/generate-robot.sh")));
        }
    }
    QCOMPARE(files, 1 + 15 + 16);
    QCOMPARE(listed.count("    ui/set/"), qsizetype(files));
}

QTEST_MAIN(tst_DeskGeneration)
#include "tst_deskgeneration.moc"
