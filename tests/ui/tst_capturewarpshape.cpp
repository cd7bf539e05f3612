#include "capturewarpshape.h"

#include <QTest>

// Where the capture warp draws its image, frame by frame: a 400 x 300 selection flying into a 189 x 142
// card slot in the bottom-left corner of a 1920 x 1080 window.
class TestCaptureWarpShape : public QObject
{
    Q_OBJECT

private slots:
    void endsOfTheFlight_data();
    void endsOfTheFlight();
    void theAnchorCornerLeavesFirst_data();
    void theAnchorCornerLeavesFirst();
    void theBounceScalesAboutTheTarget();
    void emptyRectanglesCoverNothing();
    void rowsAreTheRegion();

private:
    const QRectF m_source{100, 100, 400, 300};
    const QRectF m_target{122, 883.25, 189, 141.75};
};

void TestCaptureWarpShape::endsOfTheFlight_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<QRectF>("covered");
    QTest::newRow("at the start, the selection") << 0.0 << m_source;
    QTest::newRow("at the end, the target") << 1.0 << m_target;
    QTest::newRow("before the start") << -0.5 << m_source;
    QTest::newRow("after the end") << 1.5 << m_target;
}

// A pixel in from the outline all round, and nothing outside it.
void TestCaptureWarpShape::endsOfTheFlight()
{
    QFETCH(double, t);
    QFETCH(QRectF, covered);
    const QRegion region = CaptureWarpShape::region(t, m_source, m_target, 0);
    const QRect outer = covered.toAlignedRect();
    QVERIFY2(outer.contains(region.boundingRect()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(
        region.boundingRect().x()).arg(region.boundingRect().y()).arg(region.boundingRect().width())
        .arg(region.boundingRect().height())));
    QVERIFY(region.contains(outer.adjusted(2, 2, -2, -2)));
    QVERIFY(!region.contains(QPoint(outer.left(), outer.center().y())));
    QVERIFY(!region.contains(QPoint(outer.right(), outer.center().y())));
}

void TestCaptureWarpShape::theAnchorCornerLeavesFirst_data()
{
    QTest::addColumn<int>("anchorCorner");
    QTest::addColumn<QPoint>("leaving");
    QTest::addColumn<QPoint>("staying");
    QTest::newRow("bottom left") << 0 << QPoint(102, 398) << QPoint(496, 104);
    QTest::newRow("bottom right") << 1 << QPoint(498, 398) << QPoint(104, 104);
    QTest::newRow("another value acts as bottom left") << 7 << QPoint(102, 398) << QPoint(496, 104);
}

// Early in the stretch the anchor corner has moved off its place while the far corner has not.
void TestCaptureWarpShape::theAnchorCornerLeavesFirst()
{
    QFETCH(int, anchorCorner);
    QFETCH(QPoint, leaving);
    QFETCH(QPoint, staying);
    const QRegion early = CaptureWarpShape::region(0.25, m_source, m_target, anchorCorner);
    QVERIFY(!early.contains(leaving));
    QVERIFY(early.contains(staying));
    // Further on the image has left its place altogether.
    const QRegion late = CaptureWarpShape::region(0.6, m_source, m_target, anchorCorner);
    QVERIFY(!late.contains(staying));
    QVERIFY(late.boundingRect().width() < early.boundingRect().width());
}

// In the bounce the target grows by up to 9 % about its centre and settles back.
void TestCaptureWarpShape::theBounceScalesAboutTheTarget()
{
    const QRect peak = CaptureWarpShape::region(0.81, m_source, m_target, 0).boundingRect();
    const QRectF grown(m_target.center() - QPointF(m_target.width(), m_target.height()) * 1.09 / 2,
                       m_target.size() * 1.09);
    QVERIFY(qAbs(peak.width() - grown.width()) <= 3);
    QVERIFY(qAbs(peak.height() - grown.height()) <= 3);
    QVERIFY(qAbs(QRectF(peak).center().x() - m_target.center().x()) <= 1.5);
    QVERIFY(qAbs(QRectF(peak).center().y() - m_target.center().y()) <= 1.5);
}

void TestCaptureWarpShape::emptyRectanglesCoverNothing()
{
    QVERIFY(CaptureWarpShape::region(0.5, QRectF(), m_target, 0).isEmpty());
    QVERIFY(CaptureWarpShape::region(0.5, m_source, QRectF(10, 10, 0, 5), 0).isEmpty());
}

void TestCaptureWarpShape::rowsAreTheRegion()
{
    const QVariantList rows = CaptureWarpShape::create(nullptr, nullptr)->rows(0.4, m_source, m_target, 1);
    QRegion fromRows;
    for (const QVariant& row : rows)
        fromRows += row.toRectF().toRect();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(fromRows, CaptureWarpShape::region(0.4, m_source, m_target, 1));
}

QTEST_APPLESS_MAIN(TestCaptureWarpShape)
#include "tst_capturewarpshape.moc"
