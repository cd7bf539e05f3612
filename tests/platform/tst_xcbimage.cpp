#include "x11/xcbimage.h"

#include <QTest>

#include <vector>

namespace {

constexpr quint32 kGuard = 0x12345678u;

// Pixels whose top bytes vary, as a depth-24 read leaves them, and whose colours differ.
std::vector<quint32> pixelsFrom(size_t count, quint32 seed)
{
    std::vector<quint32> pixels(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = (quint32(i * 37 + seed) << 24) | quint32(i * 2654435761u + seed) >> 8;
    return pixels;
}

}

class TestXcbImage : public QObject
{
    Q_OBJECT

private slots:
    void copyOpaqueSetsEveryTopByteAndNothingElse_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("inPlace");
        for (const int pixels : {0, 1, 3, 4, 5, 8, 17, 1023}) {
            for (const int offset : {0, 1, 3}) {
                for (const bool inPlace : {false, true})
                    QTest::addRow("%d pixels at +%d, %s", pixels, offset, inPlace ? "in place" : "copied")
                        << pixels << offset << inPlace;
            }
        }
    }

    // Lengths around the four pixels copied at once and starts off their alignment: every pixel is its
    // source made opaque, and the words around the target are never written.
    void copyOpaqueSetsEveryTopByteAndNothingElse()
    {
        QFETCH(int, pixels);
        QFETCH(int, offset);
        QFETCH(bool, inPlace);
        const std::vector<quint32> original = pixelsFrom(size_t(pixels), 11);
        std::vector<quint32> target(size_t(pixels + offset + 2), kGuard);
        std::copy(original.begin(), original.end(), target.begin() + offset + 1);
        std::vector<quint32> source = original;
        quint32* into = target.data() + offset + 1;
        XcbImage::copyOpaque(inPlace ? into : source.data(), into, size_t(pixels));
        for (int i = 0; i < offset + 1; ++i)
            QCOMPARE(target[size_t(i)], kGuard);
        QCOMPARE(target.back(), kGuard);
        for (int i = 0; i < pixels; ++i)
            QCOMPARE(into[i], original[size_t(i)] | 0xff000000u);
        if (!inPlace)
            QVERIFY(source == original);
    }

    void rowsAreCopiedWithTheirStride_data()
    {
        QTest::addColumn<bool>("hasAlpha");
        QTest::newRow("depth 24: made opaque") << false;
        QTest::newRow("depth 32: alpha kept") << true;
    }

    // Rows of data padded past the image's width land one under another from the first row asked for.
    void rowsAreCopiedWithTheirStride()
    {
        QFETCH(bool, hasAlpha);
        constexpr int kWidth = 7;
        constexpr int kStride = 10;
        constexpr int kRows = 3;
        const std::vector<quint32> data = pixelsFrom(size_t(kStride * kRows), 5);
        QImage image(kWidth, kRows + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(0u);
        XcbImage::copyZPixmapRows(reinterpret_cast<const uchar*>(data.data()), kStride * 4, kRows, hasAlpha, &image, 1);
        for (int x = 0; x < kWidth; ++x)
            QCOMPARE(reinterpret_cast<const quint32*>(image.constScanLine(0))[x], 0u);
        for (int y = 0; y < kRows; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y + 1));
            for (int x = 0; x < kWidth; ++x) {
                const quint32 source = data[size_t(y * kStride + x)];
                QCOMPARE(row[x], hasAlpha ? source : source | 0xff000000u);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestXcbImage)
#include "tst_xcbimage.moc"
