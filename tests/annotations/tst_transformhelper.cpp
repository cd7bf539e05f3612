#include "transformhelper.h"

#include <QTest>

namespace {

bool samePoint(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}

}

class TestTransformHelper : public QObject
{
    Q_OBJECT

private slots:
    void extractRotation_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<double>("degrees");
        QTest::newRow("identity") << QTransform() << 0.0;
        QTest::newRow("90") << QTransform().rotate(90) << 90.0;
        QTest::newRow("-45 with translation") << QTransform().translate(30, 40).rotate(-45) << -45.0;
        QTest::newRow("270 reads as -90") << QTransform().rotate(270) << -90.0;
        QTest::newRow("scale does not matter") << QTransform().rotate(30).scale(2, 2) << 30.0;
        QTest::newRow("180") << QTransform().rotate(180) << 180.0;
    }

    void extractRotation()
    {
        QFETCH(QTransform, transform);
        QFETCH(double, degrees);
        QVERIFY(qAbs(TransformHelper::extractRotation(transform) - degrees) < 1e-9);
    }

    void applyRotationTurnsAboutThePlacedCentre_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("identity, 90 about (50, 50)") << QTransform() << 90.0 << QPointF(50, 50);
        QTest::newRow("moved, 30") << QTransform().translate(100, -20) << 30.0 << QPointF(10, 5);
        QTest::newRow("old rotation replaced") << QTransform().translate(5, 5).rotate(60) << 15.0 << QPointF(20, 40);
    }

    void applyRotationTurnsAboutThePlacedCentre()
    {
        QFETCH(QTransform, transform);
        QFETCH(double, angle);
        QFETCH(QPointF, centre);
        const QTransform rotated = TransformHelper::applyRotation(transform, angle, centre);
        QVERIFY(samePoint(rotated.map(centre), transform.map(centre)));
        QVERIFY(qAbs(TransformHelper::extractRotation(rotated) - angle) < 1e-9);
        const QPointF offset(10, 0);
        const QPointF expected = transform.map(centre) + QTransform().rotate(angle).map(offset);
        QVERIFY(samePoint(rotated.map(centre + offset), expected));
    }

    void applyRotationDropsScale()
    {
        const QTransform scaled = QTransform().scale(3, 3);
        const QTransform rotated = TransformHelper::applyRotation(scaled, 0, QPointF(0, 0));
        QVERIFY(samePoint(rotated.map(QPointF(1, 0)), QPointF(1, 0)));
    }

    void applyTranslationKeepsRotationDropsScale()
    {
        const QTransform transform = QTransform().translate(7, 9).rotate(30).scale(2, 2);
        const QTransform moved = TransformHelper::applyTranslation(transform, QPointF(3, -4));
        QVERIFY(qAbs(TransformHelper::extractRotation(moved) - 30.0) < 1e-9);
        QVERIFY(samePoint(moved.map(QPointF(0, 0)), QPointF(10, 5)));
        QVERIFY(qAbs(QLineF(moved.map(QPointF(0, 0)), moved.map(QPointF(1, 0))).length() - 1.0) < 1e-9);
    }
};

QTEST_APPLESS_MAIN(TestTransformHelper)
#include "tst_transformhelper.moc"
