// Frame time of a 1920x1080 scene with 1, 10 and 50 shadowed 200x100 annotations beside the same scene
// without shadows on the same renderer, once with nothing changing (the shadows' textures stay, only the
// composites draw) and once with every annotation redrawn each frame (every shadow's capture and
// pyramid render again, the worst case), and the texels the shadows' textures hold, read from the
// scene graph. Needs an X server with OpenGL (Xvfb and Mesa do):
// cmake/run-under-xvfb.sh build/bench/bench_shadows [frames].
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QSurfaceFormat>
#include <QtNumeric>
#include <QTextStream>

#include <memory>

namespace {

const char* kScene = R"(
import QtQuick
import QtQuick.Window
import com.orvendale.components

Window {
    id: window
    property int count: 0
    property bool shadowed: false
    property int tick: 0
    width: 1920
    height: 1080
    color: "#f0f0f0"

    Repeater {
        model: window.count

        Item {
            x: 40 + (index % 8) * 235
            y: 40 + Math.floor(index / 8) * 145
            width: 200
            height: 100

            ShadowEffect {
                objectName: "benchShadow"
                anchors.fill: parent
                z: -2
                source: shape
                visible: window.shadowed
            }

            Rectangle {
                id: shape
                anchors.fill: parent
                radius: 12
                color: window.tick % 2 ? "#2a6fdb" : "#2b70dc"
                border.width: 3
                border.color: "#10243f"
            }
        }
    }
}
)";

struct FrameTimes
{
    double still = 0;
    double changing = 0;
};

struct Texels
{
    qint64 total = 0;
    int textures = 0;
    bool withinLimits = true;
};

void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, name, found);
}

QList<QQuickItem*> itemsNamed(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> found;
    collect(window->contentItem(), name, found);
    return found;
}

// Milliseconds per frame over `frames` frames, each frame asked for as soon as the last one was shown.
double frameTime(QQuickWindow* window, int frames, bool changing)
{
    int shown = 0;
    QElapsedTimer timer;
    QEventLoop loop;
    // frameSwapped comes queued from the render thread: with the loop as context a late one goes with it.
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (shown == 0)
            timer.start();
        if (++shown > frames) {
            loop.quit();
            return;
        }
        if (changing)
            window->setProperty("tick", window->property("tick").toInt() + 1);
        window->update();
    });
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return double(timer.nsecsElapsed()) / 1e6 / frames;
}

// The best of three runs of each kind, so that other work on the machine weighs as little as it can.
FrameTimes measure(QQuickWindow* window, int count, bool shadowed, int frames)
{
    window->setProperty("count", count);
    window->setProperty("shadowed", shadowed);
    frameTime(window, 20, true);
    FrameTimes best{qInf(), qInf()};
    for (int run = 0; run < 3; ++run) {
        best.still = qMin(best.still, frameTime(window, frames, false));
        best.changing = qMin(best.changing, frameTime(window, frames, true));
    }
    return best;
}

QSize textureSizeOf(QQuickItem* item)
{
    QSGTextureProvider* provider = item->isTextureProvider() ? item->textureProvider() : nullptr;
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    return texture ? texture->textureSize() : QSize();
}

// Reads the shadows' textures on the render thread, after a frame, against their per-side limits: the
// capture and the composite's layer at most the shadow's texture size.
Texels texelsOfShadows(QQuickWindow* window)
{
    Texels texels;
    const QList<QQuickItem*> shadows = itemsNamed(window, QStringLiteral("benchShadow"));
    QEventLoop loop;
    const auto connection = QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [&] {
            for (QQuickItem* shadow : shadows) {
                const QSize limit = shadow->property("shadowTextureSize").toSize();
                QList<QQuickItem*> parts;
                collect(shadow, QStringLiteral("mipmapBlurSource"), parts);
                collect(shadow, QStringLiteral("mipmapBlurComposite"), parts);
                for (QQuickItem* part : std::as_const(parts)) {
                    const QSize size = textureSizeOf(part);
                    if (size.isEmpty())
                        continue;
                    texels.total += qint64(size.width()) * size.height();
                    ++texels.textures;
                    if (size.width() > limit.width() || size.height() > limit.height())
                        texels.withinLimits = false;
                }
            }
            loop.quit();
        },
        Qt::DirectConnection);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return texels;
}

}

int main(int argc, char* argv[])
{
    // Frames rendered on the GUI thread, so that the texture read-out after a frame is in step with it.
    qputenv("QSG_RENDER_LOOP", "basic");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? qMax(10, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/ShadowScene.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    QTextStream out(stdout);
    if (!window) {
        out << component.errorString() << "\n";
        return 1;
    }
    window->show();
    frameTime(window, 10, false);
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "no OpenGL renderer: the shadows would draw nothing\n";
        return 1;
    }

    out << "1920x1080 scene, 200x100 annotations, best of 3 runs of " << frames
        << " frames; shadows with no document (blur 15, offset 4, 4)\n\n";
    out << "annotations  still plain  still shadowed  ratio  changing plain  changing shadowed  ratio  "
           "textures  texels  texels/shadow  within limits\n";
    double ratioAt50 = 0;
    for (int count : {1, 10, 50}) {
        const FrameTimes plain = measure(window, count, false, frames);
        const FrameTimes shadowed = measure(window, count, true, frames);
        const Texels texels = texelsOfShadows(window);
        const double stillRatio = shadowed.still / plain.still;
        const double changingRatio = shadowed.changing / plain.changing;
        if (count == 50)
            ratioAt50 = stillRatio;
        out << QStringLiteral("%1  %2 ms  %3 ms  %4x  %5 ms  %6 ms  %7x  %8  %9  %10  %11\n")
                   .arg(count, 11)
                   .arg(plain.still, 9, 'f', 2)
                   .arg(shadowed.still, 12, 'f', 2)
                   .arg(stillRatio, 5, 'f', 2)
                   .arg(plain.changing, 12, 'f', 2)
                   .arg(shadowed.changing, 15, 'f', 2)
                   .arg(changingRatio, 5, 'f', 2)
                   .arg(texels.textures, 8)
                   .arg(texels.total, 7)
                   .arg(texels.total / count, 13)
                   .arg(texels.withinLimits ? "yes" : "NO", 13);
        out.flush();
    }
    out << "\ngoal: 50 shadows at most 4x the unshadowed frame time of the still scene: "
        << (ratioAt50 <= 4.0 ? "met" : "missed") << QStringLiteral(" (%1x)\n").arg(ratioAt50, 0, 'f', 2);
    return 0;
}
