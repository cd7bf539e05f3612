#include "capturelivebackdrop.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"

#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QTest>

#include <optional>

namespace {

constexpr QSize kWindowSize(64, 48);
const QRgb kWindowColour = qRgb(255, 0, 255);
const QRgb kLayerColour = qRgb(0, 160, 80);
const QRect kLayerRect(10, 6, 20, 16);

// The windows the backdrop draws in: one it copies the frame into, as the overlay's, and one it draws it
// in as a textured quad.
enum class Surface { FlatSingleSample, Multisampled };

// A picture whose every pixel differs from its neighbours, in the given format.
QImage pattern(QSize size, int seed, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4 + seed) & 0xff, (y * 5 + seed) & 0xff, (x * y + seed * 7) & 0xff));
    }
    return image.convertToFormat(format);
}

// The first pixel where the window's frame differs from `expected(x, y)`, or an empty text.
template<typename Expected>
QString firstDifference(const QImage& shown, Expected expected)
{
    if (shown.size() != kWindowSize)
        return QStringLiteral("the frame is %1x%2").arg(shown.width()).arg(shown.height());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb seen = shown.pixel(x, y) | 0xff000000;
            const QRgb wanted = expected(x, y) | 0xff000000;
            if (seen != wanted)
                return QStringLiteral("%1,%2 is %3, not %4").arg(x).arg(y).arg(seen, 0, 16).arg(wanted, 0, 16);
        }
    }
    return QString();
}

// An opaque rectangle of one colour.
class Layer : public QQuickItem
{
public:
    Layer(QQuickItem* parent, const QRect& rect, qreal z)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setPosition(rect.topLeft());
        setSize(rect.size());
        setZ(z);
    }

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override
    {
        auto* node = static_cast<QSGSimpleRectNode*>(oldNode);
        if (node == nullptr)
            node = new QSGSimpleRectNode(boundingRect(), QColor(kLayerColour));
        node->setRect(boundingRect());
        return node;
    }
};

// A window filled by the backdrop, and a capture model whose stills come from a scriptable engine.
struct BackdropStage
{
    explicit BackdropStage(Surface surface = Surface::FlatSingleSample)
        : engine(new FakeCaptureEngine)
        , facade(engine)
        , model(&facade, nullptr)
    {
        QSurfaceFormat format = window.requestedFormat();
        format.setSamples(surface == Surface::Multisampled ? 4 : 0);
        window.setFormat(format);
        QQuickGraphicsConfiguration configuration = window.graphicsConfiguration();
        configuration.setDepthBufferFor2D(surface == Surface::Multisampled);
        window.setGraphicsConfiguration(configuration);
        window.setColor(kWindowColour);
        window.setFlags(Qt::FramelessWindowHint);
        window.resize(kWindowSize);
        backdrop = new CaptureLiveBackdrop(window.contentItem());
        backdrop->setSize(kWindowSize);
        backdrop->setCaptureModel(&model);
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window)
            && window.rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
    }

    bool takeStill(const QImage& image)
    {
        engine->setAreaImage(image);
        return model.takeLiveFrameStill(0);
    }

    QImage frame() { return window.grabWindow().convertToFormat(QImage::Format_RGB32); }

    FakeCaptureEngine* engine;
    CrossPlatformManager facade;
    CaptureModel model;
    QQuickWindow window;
    CaptureLiveBackdrop* backdrop = nullptr;
};

// The backdrop copied into a single-sample framebuffer, and drawn where it cannot be copied.
const std::pair<const char*, Surface> kSurfaces[] = {
    {"copied into a single-sample window", Surface::FlatSingleSample},
    {"drawn in a multisampled window", Surface::Multisampled},
};

void addSurfaceRows()
{
    QTest::addColumn<Surface>("surface");
    for (const auto& [name, surface] : kSurfaces)
        QTest::newRow(name) << surface;
}

}

Q_DECLARE_METATYPE(Surface)

class TestCaptureLiveBackdrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen")); }

    void aFrameIsDrawnPixelForPixel_data()
    {
        QTest::addColumn<Surface>("surface");
        QTest::addColumn<int>("format");
        const std::pair<const char*, QImage::Format> formats[] = {
            {"a screen grab's format", QImage::Format_ARGB32_Premultiplied},
            {"opaque 32-bit", QImage::Format_RGB32},
            {"a format converted first", QImage::Format_RGB888},
        };
        for (const auto& [surfaceName, surface] : kSurfaces) {
            for (const auto& [formatName, format] : formats)
                QTest::addRow("%s, %s", surfaceName, formatName) << surface << int(format);
        }
    }

    void aFrameIsDrawnPixelForPixel()
    {
        QFETCH(Surface, surface);
        QFETCH(int, format);
        BackdropStage stage(surface);
        stage.backdrop->setActive(true);
        QVERIFY(stage.show());
        const QImage still = pattern(kWindowSize, 3, QImage::Format(format));
        QVERIFY(stage.takeStill(still));
        QVERIFY(stage.backdrop->showsFrame());
        const QString difference = firstDifference(stage.frame(), [&still](int x, int y) { return still.pixel(x, y); });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void stillsTakenWhileHiddenShowAtTheFirstFrame_data()
    {
        addSurfaceRows();
    }

    // Frames taken while the window is hidden (uploaded ahead where the backdrop copies frames) and while
    // it shows follow one another, each in the window's next frame.
    void stillsTakenWhileHiddenShowAtTheFirstFrame()
    {
        QFETCH(Surface, surface);
        BackdropStage stage(surface);
        stage.backdrop->setActive(true);
        QVERIFY(stage.show());
        QVERIFY(stage.window.isSceneGraphInitialized());
        // Frames are copied, and so uploaded ahead, only where the window renders single-sample.
        QTRY_COMPARE(stage.backdrop->uploadsAhead(), surface == Surface::FlatSingleSample);
        const QImage stills[] = {pattern(kWindowSize, 9), pattern(kWindowSize, 13), pattern(kWindowSize, 17),
                                 pattern(kWindowSize, 21)};
        for (int round = 0; round < 4; ++round) {
            const bool hidden = round % 2 == 0;
            if (hidden) {
                stage.window.hide();
                QTRY_VERIFY(!stage.window.isExposed());
                QCoreApplication::processEvents();
            }
            const QImage& still = stills[round];
            QVERIFY(stage.takeStill(still));
            if (hidden)
                QVERIFY(stage.show());
            const QString difference =
                firstDifference(stage.frame(), [&still](int x, int y) { return still.pixel(x, y); });
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(difference)));
        }
    }

    // Active, it draws and asks for grabs only while its window is shown, and it knows of a show before
    // the show's first frame (bindings on the window's visibility hear of it only after that frame).
    void drawsWhileItsWindowIsShown()
    {
        BackdropStage stage;
        stage.backdrop->setActive(true);
        QVERIFY(stage.takeStill(pattern(kWindowSize, 5)));
        QVERIFY(!stage.backdrop->showsFrame());
        QVERIFY(!stage.model.liveFrameWanted());
        std::optional<bool> showsAsShown;
        QObject::connect(&stage.window, &QWindow::visibleChanged, stage.backdrop, [&showsAsShown, &stage](bool visible) {
            if (visible)
                showsAsShown = stage.backdrop->showsFrame() && stage.model.liveFrameWanted();
        });
        QVERIFY(stage.show());
        QCOMPARE(showsAsShown, std::optional<bool>(true));
        stage.window.hide();
        QVERIFY(!stage.backdrop->showsFrame());
        QVERIFY(!stage.model.liveFrameWanted());
    }

    void layersAboveItShowOverTheFrame_data()
    {
        addSurfaceRows();
    }

    // An item stacked above the backdrop draws over its frame; one below is covered.
    void layersAboveItShowOverTheFrame()
    {
        QFETCH(Surface, surface);
        BackdropStage stage(surface);
        stage.backdrop->setZ(1);
        new Layer(stage.window.contentItem(), kLayerRect, 2);
        new Layer(stage.window.contentItem(), kLayerRect.translated(20, 20), 0);
        stage.backdrop->setActive(true);
        QVERIFY(stage.show());
        const QImage still = pattern(kWindowSize, 7);
        QVERIFY(stage.takeStill(still));
        const QString difference = firstDifference(stage.frame(), [&still](int x, int y) {
            return kLayerRect.contains(x, y) ? kLayerColour : still.pixel(x, y);
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Each new frame replaces the last in the window's next frame, at another size too; inactive or
    // without a frame the backdrop draws nothing, and it asks for grabs only while active.
    void framesFollowOneAnother_data()
    {
        addSurfaceRows();
    }

    void framesFollowOneAnother()
    {
        QFETCH(Surface, surface);
        BackdropStage stage(surface);
        QVERIFY(stage.show());
        const auto windowColour = [](int, int) { return kWindowColour; };
        const QImage first = pattern(kWindowSize, 1);
        QVERIFY(stage.takeStill(first));
        QVERIFY(!stage.backdrop->showsFrame());
        QVERIFY(!stage.model.liveFrameWanted());
        QCOMPARE(firstDifference(stage.frame(), windowColour), QString());

        stage.backdrop->setActive(true);
        QVERIFY(stage.model.liveFrameWanted());
        QCOMPARE(firstDifference(stage.frame(), [&first](int x, int y) { return first.pixel(x, y); }), QString());

        const QImage second = pattern(kWindowSize, 90);
        QVERIFY(stage.takeStill(second));
        QCOMPARE(firstDifference(stage.frame(), [&second](int x, int y) { return second.pixel(x, y); }), QString());

        const QImage half = pattern(kWindowSize / 2, 40);
        QVERIFY(stage.takeStill(half));
        QCOMPARE(firstDifference(stage.frame(), [&half](int x, int y) { return half.pixel(x / 2, y / 2); }), QString());

        stage.backdrop->setActive(false);
        QVERIFY(!stage.model.liveFrameWanted());
        QVERIFY(!stage.backdrop->showsFrame());
        QCOMPARE(firstDifference(stage.frame(), windowColour), QString());

        stage.backdrop->setActive(true);
        QCOMPARE(firstDifference(stage.frame(), [&half](int x, int y) { return half.pixel(x / 2, y / 2); }), QString());

        stage.model.releaseLiveFrame();
        QVERIFY(!stage.backdrop->showsFrame());
        QCOMPARE(firstDifference(stage.frame(), windowColour), QString());

        delete stage.backdrop;
        QVERIFY(!stage.model.liveFrameWanted());
    }
};

QTEST_MAIN(TestCaptureLiveBackdrop)
#include "tst_capturelivebackdrop.moc"
