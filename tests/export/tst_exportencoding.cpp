/*
 * Feeds one generated picture to ExportManager::encodeImage and judges the returned bytes, with no
 * window and no export file involved. Leading bytes show which format a name selected, decoding
 * shows whether transparency survived, and comparing whole encodings shows which quality was used.
 * The quality tests share the SettingsManager singleton, so a changed value has to be put back for
 * later tests. The configuration folder is redirected to a temporary one before the first manager
 * exists.
 */
#include "exportmanager.h"
#include "logger.h"
#include "settingsmanager.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Noise over a gradient with one transparent corner, so lossy qualities differ and alpha shows.
QImage sample()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed gives the same noise on each call, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The clear square covers x and y from 0 to 15: pixel (2, 2) lies inside it and (40,
            // 40) outside, which is where the format test looks. The gradients stay in range, at
            // most 63 * 4 = 252 and 47 * 5 = 235.
            const int alpha = x < 16 && y < 16 ? 0 : 255;
            image.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 5, int(random.bounded(256)), alpha)));
        }
    }
    return image;
}

}

// The export manager's encoder: the format each name writes, what survives of alpha, the quality setting.
class tst_ExportEncoding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void formatNameDecidesTheEncoding_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("magic");
        QTest::addColumn<bool>("alphaKept");
        QTest::newRow("png") << "png" << "^\\x{89}PNG\\r\\n" << true;
        QTest::newRow("PNG") << "PNG" << "^\\x{89}PNG\\r\\n" << true;
        QTest::newRow("jpg") << "jpg" << "^\\x{ff}\\x{d8}\\x{ff}" << false;
        QTest::newRow("JPEG") << "JPEG" << "^\\x{ff}\\x{d8}\\x{ff}" << false;
        QTest::newRow("WEBP") << "WEBP" << "^RIFF....WEBP" << true;
        QTest::newRow("BMP") << "BMP" << "^BM" << false;
        // TIFF may start in either byte order, so both signatures are accepted.
        QTest::newRow("TIFF") << "TIFF" << "^(II\\*\\x{0}|MM\\x{0}\\*)" << true;
        QTest::newRow("unknown name") << "HEIC" << "^\\x{89}PNG\\r\\n" << true;
        QTest::newRow("empty name") << "" << "^\\x{89}PNG\\r\\n" << true;
    }

    void formatNameDecidesTheEncoding()
    {
        QFETCH(QString, format);
        QFETCH(QString, magic);
        QFETCH(bool, alphaKept);
        ExportManager manager;
        const QImage image = sample();
        const QByteArray bytes = manager.encodeImage(image, format, -1);
        // Latin-1 turns each byte into the character of the same value, so \x{89} matches byte
        // 0x89. The dot must also match line breaks, because the four size bytes after RIFF can
        // hold any value.
        QVERIFY2(QRegularExpression(magic, QRegularExpression::DotMatchesEverythingOption)
                     .match(QString::fromLatin1(bytes.left(12)))
                     .hasMatch(),
                 bytes.left(12).toHex().constData());
        const QImage decoded = QImage::fromData(bytes);
        QCOMPARE(decoded.size(), image.size());
        QCOMPARE(qAlpha(decoded.pixel(2, 2)) == 0, alphaKept);
        QCOMPARE(qAlpha(decoded.pixel(40, 40)), 255);
    }

    void negativeQualityIsTheImageQualitySetting()
    {
        ExportManager manager;
        const QImage image = sample();
        QCOMPARE(SettingsManager::instance()->imageQuality(), 90);
        QCOMPARE(manager.encodeImage(image, QStringLiteral("JPEG"), -1),
                 manager.encodeImage(image, QStringLiteral("JPEG"), 90));
        // Without this difference the equalities around it would also hold for an encoder that
        // ignores quality.
        QVERIFY(manager.encodeImage(image, QStringLiteral("JPEG"), 90)
                != manager.encodeImage(image, QStringLiteral("JPEG"), 40));
        SettingsManager::instance()->setImageQuality(40);
        QCOMPARE(manager.encodeImage(image, QStringLiteral("JPEG"), -1),
                 manager.encodeImage(image, QStringLiteral("JPEG"), 40));
        SettingsManager::instance()->setImageQuality(90);
    }

    void nullImageGivesNoBytesAndNoLog()
    {
        ExportManager manager;
        // An empty result alone is not enough: any warning raised during the call fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(manager.encodeImage(QImage(), QStringLiteral("PNG"), -1).isEmpty());
    }

    void supportedFormatsAreTheWritableOnes()
    {
        ExportManager manager;
        QCOMPARE(manager.supportedFormats(), (QStringList{"PNG", "JPEG", "BMP", "TIFF", "WEBP"}));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(tst_ExportEncoding)
#include "tst_exportencoding.moc"
