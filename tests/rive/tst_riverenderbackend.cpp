#include "riverenderbackend.h"

#include <QTest>

namespace {

// A backend that overrides only what it must.
class BareBackend final : public RiveRenderBackend
{
public:
    bool initialize(QQuickWindow *, QString *) override { return false; }
    bool isInitialized() const override { return false; }
    riv::Factory *factory() const override { return nullptr; }
    QSGTexture *ensureTexture(const QSize &) override { return nullptr; }
    void renderFrame(riv::ArtboardInstance *, FitMode, AlignmentMode) override {}
    void abandonGraphicsResources() override {}
};

} // namespace

class tst_RiveRenderBackend : public QObject
{
    Q_OBJECT

private slots:
    void modeValues_data();
    void modeValues();
    void textureIsNotFlippedUnlessTheBackendSaysSo();
};

void tst_RiveRenderBackend::modeValues_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("value");
    // Fits and alignments cross to the view and the runtime by number.
    const std::pair<const char *, std::pair<int, int>> rows[] = {
        { "Fill", { RiveRenderBackend::Fill, 0 } },
        { "Contain", { RiveRenderBackend::Contain, 1 } },
        { "Cover", { RiveRenderBackend::Cover, 2 } },
        { "FitWidth", { RiveRenderBackend::FitWidth, 3 } },
        { "FitHeight", { RiveRenderBackend::FitHeight, 4 } },
        { "None", { RiveRenderBackend::None, 5 } },
        { "ScaleDown", { RiveRenderBackend::ScaleDown, 6 } },
        { "Layout", { RiveRenderBackend::Layout, 7 } },
        { "TopLeft", { RiveRenderBackend::TopLeft, 0 } },
        { "TopCenter", { RiveRenderBackend::TopCenter, 1 } },
        { "TopRight", { RiveRenderBackend::TopRight, 2 } },
        { "CenterLeft", { RiveRenderBackend::CenterLeft, 3 } },
        { "Center", { RiveRenderBackend::Center, 4 } },
        { "CenterRight", { RiveRenderBackend::CenterRight, 5 } },
        { "BottomLeft", { RiveRenderBackend::BottomLeft, 6 } },
        { "BottomCenter", { RiveRenderBackend::BottomCenter, 7 } },
        { "BottomRight", { RiveRenderBackend::BottomRight, 8 } },
    };
    for (const auto &[name, values] : rows)
        QTest::newRow(name) << values.first << values.second;
}

void tst_RiveRenderBackend::modeValues()
{
    QFETCH(int, mode);
    QFETCH(int, value);
    QCOMPARE(mode, value);
}

void tst_RiveRenderBackend::textureIsNotFlippedUnlessTheBackendSaysSo()
{
    const BareBackend backend;
    QVERIFY(!backend.textureIsFlipped());
}

QTEST_GUILESS_MAIN(tst_RiveRenderBackend)
#include "tst_riverenderbackend.moc"
