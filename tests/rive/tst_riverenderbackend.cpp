/*
 * Checks the parts of RiveRenderBackend and the runtime's placement types that need no window or
 * graphics device. The names of the view's enumerations are looked up through its meta object,
 * turned into numbers and handed to the runtime's conversion functions, whose results are compared
 * with the expected placement. Numbers outside the range and the base class's default answer are
 * checked directly.
 */
#include "riverenderbackend.h"
#include "riveview.h"

#include <QMetaEnum>

#include <QTest>

namespace {

// A backend that overrides only what it must.
class BareBackend final : public RiveRenderBackend
{
public:
    // These stubs exist only to make the class concrete. textureIsFlipped is left out, so a call
    // to it gets the base class's answer.
    bool initialize(QQuickWindow *, QString *) override { return false; }
    bool isInitialized() const override { return false; }
    riv::Factory *factory() const override { return nullptr; }
    QSGTexture *ensureTexture(const QSize &) override { return nullptr; }
    void renderFrame(riv::ArtboardInstance *, riv::Fit, riv::Alignment, FrameDelivery) override {}
    void abandonGraphicsResources() override {}
};

} // namespace

// Lets the type be used in a test data column. The macro has to stand outside any namespace and
// before the first use.
Q_DECLARE_METATYPE(riv::Alignment)

class tst_RiveRenderBackend : public QObject
{
    Q_OBJECT

private slots:
    void viewPlacementsReachTheRuntime_data();
    void viewPlacementsReachTheRuntime();
    void numbersOutOfRangePlaceAtTheDefaults();
    void textureIsNotFlippedUnlessTheBackendSaysSo();
};

void tst_RiveRenderBackend::viewPlacementsReachTheRuntime_data()
{
    QTest::addColumn<QByteArray>("enumeration");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("fit");
    QTest::addColumn<riv::Alignment>("alignment");
    // The view's fits and alignments cross to the runtime by number, so each must keep its place.
    const std::pair<const char *, riv::Fit> fits[] = {
        { "Fill", riv::Fit::Fill },         { "Contain", riv::Fit::Contain },     { "Cover", riv::Fit::Cover },
        { "FitWidth", riv::Fit::FitWidth }, { "FitHeight", riv::Fit::FitHeight }, { "None", riv::Fit::None },
        { "ScaleDown", riv::Fit::ScaleDown }, { "Layout", riv::Fit::Layout },
    };
    for (const auto &[key, fit] : fits)
        QTest::newRow(key) << QByteArray("Fit") << QByteArray(key) << int(fit) << riv::Alignment();
    const std::pair<const char *, riv::Alignment> alignments[] = {
        { "TopLeft", riv::Alignment::topLeft },         { "TopCenter", riv::Alignment::topCenter },
        { "TopRight", riv::Alignment::topRight },       { "CenterLeft", riv::Alignment::centerLeft },
        { "Center", riv::Alignment::center },           { "CenterRight", riv::Alignment::centerRight },
        { "BottomLeft", riv::Alignment::bottomLeft },   { "BottomCenter", riv::Alignment::bottomCenter },
        { "BottomRight", riv::Alignment::bottomRight },
    };
    // No fit is negative, so -1 marks a row as an alignment row. The fit rows above fill the
    // alignment column with a default that is not read.
    for (const auto &[key, alignment] : alignments)
        QTest::newRow(key) << QByteArray("Alignment") << QByteArray(key) << -1 << alignment;
}

void tst_RiveRenderBackend::viewPlacementsReachTheRuntime()
{
    QFETCH(QByteArray, enumeration);
    QFETCH(QByteArray, key);
    QFETCH(int, fit);
    QFETCH(riv::Alignment, alignment);
    const QMetaObject &view = RiveView::staticMetaObject;
    const QMetaEnum values = view.enumerator(view.indexOfEnumerator(enumeration.constData()));
    bool known = false;
    // keyToValue answers -1 for an unknown key, which could pass for a number; the flag tells a
    // missing key from a value.
    const int value = values.keyToValue(key.constData(), &known);
    QVERIFY(known);
    if (fit >= 0)
        QCOMPARE(int(riv::fitFromIndex(value)), fit);
    else
        QVERIFY(riv::alignmentFromIndex(value) == alignment);
}

void tst_RiveRenderBackend::numbersOutOfRangePlaceAtTheDefaults()
{
    // Eight fits take the numbers 0 to 7, so 8 is the first one past the end; the nine alignments
    // make it 9 below.
    for (const int outside : { -1, 8, 255 })
        QCOMPARE(riv::fitFromIndex(outside), riv::Fit::Contain);
    for (const int outside : { -1, 9, 255 })
        QVERIFY(riv::alignmentFromIndex(outside) == riv::Alignment::center);
}

void tst_RiveRenderBackend::textureIsNotFlippedUnlessTheBackendSaysSo()
{
    const BareBackend backend;
    QVERIFY(!backend.textureIsFlipped());
}

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_RiveRenderBackend)
#include "tst_riverenderbackend.moc"
