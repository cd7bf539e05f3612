#include "kescaptureformat.h"

#include <QCborArray>
#include <QTest>

#include <cmath>

namespace {

const QString kInvalid = QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");

QString newerPair(const QString& theirs)
{
    return QStringLiteral("Update Kestrelio to open this capture. It was saved in a newer file format (%1; this version "
                          "supports 1.1). Your capture has not been changed.")
        .arg(theirs);
}

QString newerMajor(int theirs)
{
    return QStringLiteral("Update Kestrelio to open this capture. It was saved in a newer file format (%1; this version "
                          "supports 1). Your capture has not been changed.")
        .arg(theirs);
}

QCborMap version(const QCborValue& major, const QCborValue& minor)
{
    QCborMap map;
    map.insert(QStringLiteral("major"), major);
    map.insert(QStringLiteral("minor"), minor);
    return map;
}

QCborMap manifest(const QCborValue& format, const QCborValue& reader = QCborValue(QCborValue::Undefined))
{
    QCborMap map;
    if (!format.isUndefined())
        map.insert(QStringLiteral("formatVersion"), format);
    if (!reader.isUndefined())
        map.insert(QStringLiteral("minReaderVersion"), reader);
    return map;
}

}

class tst_KescaptureFormat : public QObject
{
    Q_OBJECT

private slots:
    void versionRule_data();
    void versionRule();
};

void tst_KescaptureFormat::versionRule_data()
{
    QTest::addColumn<QCborMap>("manifest");
    QTest::addColumn<QString>("error");
    const QCborValue absent(QCborValue::Undefined);
    QTest::newRow("current") << manifest(version(1, 1), version(1, 1)) << QString();
    QTest::newRow("older reader enough") << manifest(version(1, 0), version(1, 0)) << QString();
    QTest::newRow("no reader version") << manifest(version(1, 0)) << QString();
    QTest::newRow("higher format minor") << manifest(version(1, 7), version(1, 1)) << QString();
    QTest::newRow("reader minor as double is truncated") << manifest(version(1, 1), version(1, 1.9)) << QString();
    QTest::newRow("major as double") << manifest(version(1.0, 1), version(1, 0)) << kInvalid;
    QTest::newRow("minor as text") << manifest(version(1, QStringLiteral("1")), version(1, 0)) << kInvalid;
    QTest::newRow("no format version") << manifest(absent, version(1, 0)) << kInvalid;
    QTest::newRow("format version as array") << manifest(QCborArray{1, 1}, version(1, 0)) << kInvalid;
    QTest::newRow("format minor missing") << manifest(QCborMap{{QStringLiteral("major"), 1}}) << kInvalid;
    QTest::newRow("reader 1.2") << manifest(version(1, 1), version(1, 2)) << newerPair(QStringLiteral("1.2"));
    QTest::newRow("reader 2.0") << manifest(version(1, 1), version(2, 0)) << newerPair(QStringLiteral("2.0"));
    QTest::newRow("format 2.0") << manifest(version(2, 0), version(1, 0)) << newerMajor(2);
    QTest::newRow("reader is checked first") << manifest(version(2, 0), version(1, 3)) << newerPair(QStringLiteral("1.3"));
    QTest::newRow("reader text counts as 0") << manifest(version(1, 1), version(QStringLiteral("9"), 5)) << QString();
    // Numbers without an integer count as absent; integers beyond 32 bits are held at its range.
    QTest::newRow("reader minor NaN counts as 0") << manifest(version(1, 1), version(1, std::nan(""))) << QString();
    QTest::newRow("reader major 1e300 counts as 0") << manifest(version(1, 1), version(1e300, 5)) << QString();
    QTest::newRow("reader minor -1e300 counts as 0") << manifest(version(1, 1), version(1, -1e300)) << QString();
    QTest::newRow("reader minor beyond 32 bits")
        << manifest(version(1, 1), version(1, qint64(1) << 32)) << newerPair(QStringLiteral("1.2147483647"));
    QTest::newRow("format major beyond 32 bits") << manifest(version((qint64(1) << 32) + 1, 0), version(1, 0))
                                                 << newerMajor(2147483647);
}

void tst_KescaptureFormat::versionRule()
{
    QFETCH(QCborMap, manifest);
    QFETCH(QString, error);
    QCOMPARE(manifestCompatibilityError(manifest), error);
}

QTEST_APPLESS_MAIN(tst_KescaptureFormat)
#include "tst_kescaptureformat.moc"
