#include "machineidentifier.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool isIdentifier(const QString& text)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(text).hasMatch();
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

}

class TestMachineIdentifier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    }

    void derivedFromTheMachineId_data()
    {
        QTest::addColumn<QByteArray>("machineId");
        QTest::addColumn<QString>("identifier");
        // Reference digests made outside the program: HMAC-SHA-256 keyed "com.orvendale.kestrelio", first 128 bits.
        QTest::newRow("machine-id") << QByteArray("3d1219c7c4c5404aaa1f6d2a48adfda4")
                                    << QStringLiteral("8631e1df9de6c66adf3e632cfd64b3ba");
        QTest::newRow("another") << QByteArray("0123456789abcdef0123456789abcdef")
                                 << QStringLiteral("830c7321c8706998d413511af8bc2a5c");
    }

    // The system's id is never shown itself, and no file is made for it.
    void derivedFromTheMachineId()
    {
        QFETCH(QByteArray, machineId);
        QFETCH(QString, identifier);
        QTemporaryDir folder;
        QCOMPARE(MachineIdentifier::resolve(machineId, folder.path()), identifier);
        QCOMPARE(MachineIdentifier::resolve(machineId, folder.path()), identifier);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // The identifier of this run: stable, well formed, derived from the system's id and not that id.
    void valueOfThisRun()
    {
        const QString identifier = MachineIdentifier::value();
        QVERIFY2(isIdentifier(identifier), qPrintable(identifier));
        QCOMPARE(MachineIdentifier::value(), identifier);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCOMPARE(MachineIdentifier::resolve(QSysInfo::machineUniqueId(), folder), identifier);
        const QByteArray systemId = fileContents(QStringLiteral("/etc/machine-id")).trimmed();
        if (!systemId.isEmpty())
            QVERIFY(identifier != QString::fromLatin1(systemId));
    }

    // Without a system id, a random id is made once and found again on the next start.
    void randomIdIsKept()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("data/kestrelio"));
        const QString first = MachineIdentifier::resolve({}, folder);
        QVERIFY2(isIdentifier(first), qPrintable(first));
        QCOMPARE(MachineIdentifier::resolve({}, folder), first);

        QTemporaryDir other;
        QVERIFY(MachineIdentifier::resolve({}, other.path()) != first);
    }

    void damagedStoredIdIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("too short") << QByteArray("0123456789abcdef0123456789abcde");
        QTest::newRow("too long") << QByteArray("0123456789abcdef0123456789abcdef0");
        QTest::newRow("upper case") << QByteArray("0123456789ABCDEF0123456789ABCDEF");
        QTest::newRow("not hexadecimal") << QByteArray("0123456789abcdef0123456789abcdeg");
        QTest::newRow("binary") << QByteArray("\x00\xff\x10 machine", 12);
    }

    void damagedStoredIdIsReplaced()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("machine-identifier"));
        QVERIFY(writeFile(path, contents));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Replacing a damaged machine identifier")));
        const QString identifier = MachineIdentifier::resolve({}, folder.path());
        QVERIFY2(isIdentifier(identifier), qPrintable(identifier));
        QCOMPARE(QString::fromLatin1(fileContents(path)), identifier);
        QCOMPARE(MachineIdentifier::resolve({}, folder.path()), identifier);
    }

    void storedIdWithALineEndIsAccepted()
    {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(QStringLiteral("machine-identifier")), "0123456789abcdef0123456789abcdef\n"));
        QCOMPARE(MachineIdentifier::resolve({}, folder.path()), QStringLiteral("0123456789abcdef0123456789abcdef"));
    }

    // A folder that cannot be made still gives a usable id, with a warning.
    void unwritableFolderStillGivesAnId()
    {
        QTemporaryDir root;
        const QString blocker = root.filePath(QStringLiteral("file"));
        QVERIFY(writeFile(blocker, "not a folder"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot create .* for the machine identifier")));
        const QString identifier = MachineIdentifier::resolve({}, blocker + QStringLiteral("/kestrelio"));
        QVERIFY2(isIdentifier(identifier), qPrintable(identifier));
    }

private:
    QTemporaryDir m_data;
};

QTEST_GUILESS_MAIN(TestMachineIdentifier)
#include "tst_machineidentifier.moc"
