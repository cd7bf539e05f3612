/*
 * Checks the positions of vertical and horizontal snap guides, first from plain input values and
 * then from a live document. The table rows feed a static calculation with an image size, detected
 * edges, flips, a rotation and annotation edges; the later tests attach a DocumentSnapGuides to a
 * document and then edit or destroy it. Lists are compared in order: image edges come first, then
 * detected edges, then annotation edges, with repeats left out.
 */
#include "annotationfactory.h"
#include "documentsnapguides.h"
#include "documenttestsupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps order and repeats, so a row can hand duplicates such as {100, 30, 30} to the calculation
// unchanged.
QVariantList positions(const QList<double>& values)
{
    QVariantList list;
    for (double value : values)
        list.append(value);
    return list;
}

// A missing key and an empty list both come back as an empty list, because value() then gives an
// invalid QVariant whose toList() is empty.
QList<double> positionsOf(const QVariantMap& guides, const char* key)
{
    QList<double> values;
    for (const QVariant& value : guides.value(QLatin1StringView(key)).toList())
        values.append(value.toDouble());
    return values;
}

}

class tst_DocumentSnapGuides : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }
    void guidesOf_data();
    void guidesOf();
    void followsTheDocument();
    void emptyWithoutADocument();
};

void tst_DocumentSnapGuides::guidesOf_data()
{
    // Rows must stream their values in this column order and with exactly these types, hence the
    // spelled-out QList<double>{}. guidesOf() fetches them back by column name.
    QTest::addColumn<QSize>("media");
    QTest::addColumn<QList<double>>("imageVertical");
    QTest::addColumn<QList<double>>("imageHorizontal");
    QTest::addColumn<bool>("flipX");
    QTest::addColumn<bool>("flipY");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QList<double>>("annotationVertical");
    QTest::addColumn<QList<double>>("annotationHorizontal");
    QTest::addColumn<QList<double>>("vertical");
    QTest::addColumn<QList<double>>("horizontal");

    const QSize media(100, 50);
    // A default QSize is invalid (-1 by -1), and no guides are expected for it, not even edges at
    // 0.
    QTest::newRow("no image") << QSize() << QList<double>{} << QList<double>{} << false << false << 0
                              << QList<double>{} << QList<double>{} << QList<double>{} << QList<double>{};
    QTest::newRow("image edges") << media << QList<double>{} << QList<double>{} << false << false << 0
                                 << QList<double>{} << QList<double>{} << QList<double>{0, 100}
                                 << QList<double>{0, 50};
    // 100 repeats the right edge and the second 30 repeats the first, so only one 30 is added.
    // Likewise 0 is already the top edge, which leaves 20.
    QTest::newRow("detected edges join once") << media << QList<double>{100, 30, 30} << QList<double>{0, 20}
                                              << false << false << 0 << QList<double>{} << QList<double>{}
                                              << QList<double>{0, 100, 30} << QList<double>{0, 50, 20};
    // The turn is clockwise about the image centre (50, 25), with y pointing down, so the two
    // kinds of guide swap. A horizontal edge at y lands at x = 75 - y, giving 75 and 25. A
    // vertical edge at x lands at y = x - 25, giving -25, 75 and, for the detected 30, 5. Negative
    // positions are valid results.
    QTest::newRow("rotation 90") << media << QList<double>{30} << QList<double>{} << false << false << 90
                                 << QList<double>{} << QList<double>{} << QList<double>{75, 25}
                                 << QList<double>{-25, 75, 5};
    // The detected edges go to 100 - 30 = 70 and 50 - 20 = 30. Results keep the order of their
    // sources, hence {100, 0} and not {0, 100}.
    QTest::newRow("rotation 180") << media << QList<double>{30} << QList<double>{20} << false << false << 180
                                  << QList<double>{} << QList<double>{} << QList<double>{100, 0, 70}
                                  << QList<double>{50, 0, 30};
    // The opposite turn: x = y + 25 sends the detected 20 to 45, and y = 75 - x puts the left edge
    // at 75.
    QTest::newRow("rotation 270") << media << QList<double>{} << QList<double>{20} << false << false << 270
                                  << QList<double>{} << QList<double>{} << QList<double>{25, 75, 45}
                                  << QList<double>{75, -25};
    // The centre is (50.5, 25), so the half must survive: the top edge lands at 25 + 50.5 = 75.5.
    // Integer halving would shift it.
    QTest::newRow("odd sizes turn to halves") << QSize(101, 50) << QList<double>{} << QList<double>{} << false
                                              << false << 90 << QList<double>{} << QList<double>{}
                                              << QList<double>{75.5, 25.5} << QList<double>{-25.5, 75.5};
    // The flip sends 30 to 70 and the half turn sends it back to 30, while the horizontal edges
    // are only turned.
    QTest::newRow("flip X, then 180") << media << QList<double>{30} << QList<double>{} << true << false << 180
                                      << QList<double>{} << QList<double>{} << QList<double>{0, 100, 30}
                                      << QList<double>{50, 0};
    QTest::newRow("flip Y") << media << QList<double>{} << QList<double>{20} << false << true << 0
                            << QList<double>{} << QList<double>{} << QList<double>{0, 100}
                            << QList<double>{50, 0, 30};
    QTest::newRow("other angles leave the image as it is")
        << media << QList<double>{} << QList<double>{} << false << false << 45 << QList<double>{}
        << QList<double>{} << QList<double>{0, 100} << QList<double>{0, 50};
    // Annotation edges are in canvas space already: not turned, added after the image's, each once.
    QTest::newRow("annotation edges") << media << QList<double>{} << QList<double>{} << false << false << 180
                                      << QList<double>{0, 10, 90} << QList<double>{20, 50}
                                      << QList<double>{100, 0, 10, 90} << QList<double>{50, 0, 20};
}

void tst_DocumentSnapGuides::guidesOf()
{
    QFETCH(QSize, media);
    QFETCH(QList<double>, imageVertical);
    QFETCH(QList<double>, imageHorizontal);
    QFETCH(bool, flipX);
    QFETCH(bool, flipY);
    QFETCH(int, rotation);
    QFETCH(QList<double>, annotationVertical);
    QFETCH(QList<double>, annotationHorizontal);
    QFETCH(QList<double>, vertical);
    QFETCH(QList<double>, horizontal);

    // Values are matched by position, and neighbours share types, so swapping the two flips or two
    // of the lists would still compile.
    const DocumentSnapGuides::Sources sources{media,    positions(imageVertical), positions(imageHorizontal),
                                              flipX,    flipY,                    rotation,
                                              positions(annotationVertical), positions(annotationHorizontal)};
    const QVariantMap guides = DocumentSnapGuides::guidesOf(sources);
    QCOMPARE(positionsOf(guides, "vertical"), vertical);
    QCOMPARE(positionsOf(guides, "horizontal"), horizontal);
}

// Each change the guides depend on notifies them once, with the new lists already in place.
void tst_DocumentSnapGuides::followsTheDocument()
{
    const auto document = DocumentTestSupport::makeDocument();
    DocumentSnapGuides snapGuides;
    // Created before setDocument(), so that attaching the document is itself counted as one
    // change.
    QSignalSpy changed(&snapGuides, &DocumentSnapGuides::guidesChanged);
    snapGuides.setDocument(document.get());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(positionsOf(snapGuides.guides(), "vertical"), (QList<double>{0, 800}));

    const QString id = document->addAnnotation(QStringLiteral("rectangle"),
                                               {{QStringLiteral("startPoint"), QPointF(0, 0)},
                                                {QStringLiteral("endPoint"), QPointF(80, 40)}});
    // The rectangle spans 0 to 80 across and 0 to 40 down. Its edges at 0 coincide with the
    // image's, so only 80 and 40 are added.
    QCOMPARE(positionsOf(snapGuides.guides(), "vertical"), (QList<double>{0, 800, 80}));
    QCOMPARE(positionsOf(snapGuides.guides(), "horizontal"), (QList<double>{0, 600, 40}));

    document->moveAnnotation(id, QPointF(10, 20));
    QCOMPARE(positionsOf(snapGuides.guides(), "vertical"), (QList<double>{0, 800, 10, 90}));

    // Drops the signals from adding and moving, so the count below belongs to the removal alone.
    changed.clear();
    document->removeAnnotation(id);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(positionsOf(snapGuides.guides(), "vertical"), (QList<double>{0, 800}));

    changed.clear();
    document->setFrameFlipY(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(positionsOf(snapGuides.guides(), "horizontal"), (QList<double>{600, 0}));

    document->setFrameRotation(90);
    // The flip is still in force. The centre is (400, 300), so x = 700 - y turns the flipped {600,
    // 0} into {100, 700}, and y = x - 100 turns {0, 800} into {-100, 700}.
    QCOMPARE(positionsOf(snapGuides.guides(), "vertical"), (QList<double>{100, 700}));
    QCOMPARE(positionsOf(snapGuides.guides(), "horizontal"), (QList<double>{-100, 700}));
}

void tst_DocumentSnapGuides::emptyWithoutADocument()
{
    auto document = DocumentTestSupport::makeDocument();
    DocumentSnapGuides snapGuides;
    snapGuides.setDocument(document.get());
    QSignalSpy changed(&snapGuides, &DocumentSnapGuides::guidesChanged);
    // Destroys the document while it is still attached. The guides must let go of it by
    // themselves, with one notification, a null document() and empty lists.
    document.reset();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(snapGuides.document(), nullptr);
    QCOMPARE(positionsOf(snapGuides.guides(), "vertical"), QList<double>{});
    QCOMPARE(positionsOf(snapGuides.guides(), "horizontal"), QList<double>{});
}

QTEST_MAIN(tst_DocumentSnapGuides)
#include "tst_documentsnapguides.moc"
