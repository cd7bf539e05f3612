#include "heapcounter.h"
#include "rivefile.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivformat.h"
#include "rivrastercontext.h"
#include "rivreader.h"
#include "rivwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace riv;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// A document of that many assets of that kind and name, none embedded, to be found beside it.
QByteArray documentOf(AssetKind kind, int count, const QByteArray &name)
{
    Document document{ .artboards = { Artboard{ .name = "A", .width = 8, .height = 8 } } };
    document.assets.fill(Asset{ .kind = kind, .name = name, .extension = "png" }, count);
    return Writer::write(document);
}

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return rivfixture::png(image);
}

} // namespace

// What the program's asset loader finds beside a document is charged to the document's budget as the runtime's
// own assets are, and read no further than an asset may hold.
class tst_RiveAssetBudget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void assetsBesideTheDocument_data();
    void assetsBesideTheDocument();

private:
    QTemporaryDir m_folder;
};

void tst_RiveAssetBudget::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QFile large(m_folder.filePath(QStringLiteral("large.png")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.write(png(5'600)) > 0);
    // Sparse: 3 GB long, nothing of it on the disk.
    QFile huge(m_folder.filePath(QStringLiteral("huge.png")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(3'000'000'000));
    QFile small(m_folder.filePath(QStringLiteral("small.png")));
    QVERIFY(small.open(QIODevice::WriteOnly));
    QVERIFY(small.write(png(64)) > 0);
}

void tst_RiveAssetBudget::assetsBesideTheDocument_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<ImportResult>("result");
    QTest::addColumn<bool>("loaded"); // the last asset
    QTest::addColumn<qint64>("peakBound");

    // One decode of the 5600 x 5600 pixels, with their conversion.
    const qint64 oneLargeDecode = 3 * 5'600 * 5'600 * 4 + 16 * MiB;
    QTest::newRow("40 references to a 5600 px PNG") << documentOf(AssetKind::Image, 40, "large")
                                                    << ImportResult::ImageTooLarge << false << oneLargeDecode;
    QTest::newRow("a referenced asset of 3 GB is not read") << documentOf(AssetKind::Image, 1, "huge")
                                                            << ImportResult::Success << false << 8 * MiB;
    QTest::newRow("40 references to a small PNG") << documentOf(AssetKind::Image, 40, "small")
                                                  << ImportResult::Success << true << 8 * MiB;
    // The fallback font read once and shared, not a copy per asset.
    QTest::newRow("5000 font assets without bytes") << documentOf(AssetKind::Font, 5'000, "absent")
                                                    << ImportResult::Success << true << 32 * MiB;
}

void tst_RiveAssetBudget::assetsBesideTheDocument()
{
    QFETCH(QByteArray, document);
    QFETCH(ImportResult, result);
    QFETCH(bool, loaded);
    QFETCH(qint64, peakBound);

    RasterRenderContext factory;
    QString error;
    HeapCounter::resetPeak();
    const std::shared_ptr<RiveFile> file
        = RiveFile::fromBytes(QUrl::fromLocalFile(m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".riv"))), document, &factory, &error);
    const qint64 peak = HeapCounter::peakSinceReset();
    QCOMPARE(bool(file), result == ImportResult::Success);
    QCOMPARE(error, Reader::message(result));
    QVERIFY2(peak < peakBound, qPrintable(QStringLiteral("%1 MiB at the peak").arg(peak / MiB)));
    if (!file)
        return;
    const File *imported = file->raw();
    const auto last = qint32(imported->document().assets.size() - 1);
    const bool isFont = imported->document().assets.at(last).kind == AssetKind::Font;
    QCOMPARE(isFont ? imported->font(last, 12).isValid() : bool(imported->image(last)), loaded);
}

QTEST_MAIN(tst_RiveAssetBudget)
#include "tst_riveassetbudget.moc"
