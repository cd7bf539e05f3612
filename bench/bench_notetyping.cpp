// Key-event-to-frame time of typing in place: a 175-wide sticky note already holding 400 characters,
// where every keystroke re-fits the note's font size and height, beside a text annotation holding the
// same text, in one run. Each keystroke types a letter or takes it back with Backspace, so the text
// stays at 400 characters; the time runs from sending the key event to the next swapped frame.
// Vsync off. Needs an X server with OpenGL:
// QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_notetyping [keystrokes].
#include "annotatedcanvasscene.h"
#include "annotationfactory.h"
#include "capturestorage.h"
#include "quickbenchscene.h"
#include "quickbenchstats.h"
#include "screenlikeframe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

using QuickBench::Stats;
using QuickBench::settle;
using QuickBench::statsOf;
using QuickBench::waitForFrame;

void sendKey(QQuickWindow* window, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(window, &release);
}

// Words of four to nine letters, 400 characters in all.
QString sampleText()
{
    const QStringList words{QStringLiteral("note"), QStringLiteral("typing"), QStringLiteral("kestrel"),
                            QStringLiteral("capture"), QStringLiteral("annotate"), QStringLiteral("sticker")};
    QString text;
    for (int i = 0; text.size() < 400; ++i)
        text += words.at(i % words.size()) + QLatin1Char(' ');
    return text.left(400);
}

Stats typeInto(QQuickWindow* window, const QString& annotationId, int keystrokes)
{
    QMetaObject::invokeMethod(window, "edit", Q_ARG(QVariant, annotationId));
    settle(window, 10);
    QList<double> times;
    for (int i = 0; i < keystrokes; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (i % 2 == 0)
            sendKey(window, Qt::Key_X, QStringLiteral("x"));
        else
            sendKey(window, Qt::Key_Backspace, QString());
        waitForFrame(window);
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return statsOf(times);
}

}

int main(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    CaptureStorage::applyImageAllocationLimit();
    AnnotationFactory::initialize();
    const int keystrokes = argc > 1 ? qMax(20, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTextStream out(stdout);

    const QSize frameSize(1280, 800);
    QuickBenchScene scene;
    if (!scene.load(frameSize, AnnotatedCanvas::kScene, QUrl(QStringLiteral("qrc:/bench/NoteTypingScene.qml")))) {
        out << scene.error() << "\n";
        return 1;
    }
    QQuickWindow* window = scene.window();
    window->resize(frameSize);
    window->show();
    settle(window, 5);
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "no OpenGL renderer\n";
        return 1;
    }

    auto document = scene.frameDocument();
    if (!document) {
        out << "cannot load the frame\n";
        return 1;
    }
    const QString text = sampleText();
    const QString note = document->addAnnotation(QStringLiteral("sticky_note"),
        {{QStringLiteral("startPoint"), QPointF(100, 100)}, {QStringLiteral("endPoint"), QPointF(275, 300)},
         {QStringLiteral("text"), text}});
    const QString peer = document->addAnnotation(QStringLiteral("text"),
        {{QStringLiteral("startPoint"), QPointF(500, 100)}, {QStringLiteral("text"), text}});
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(document.get())));
    settle(window, 20);

    const Stats noteStats = typeInto(window, note, keystrokes);
    const Stats textStats = typeInto(window, peer, keystrokes);
    QMetaObject::invokeMethod(window, "close");
    settle(window, 5);

    out << keystrokes << " keystrokes into 400 characters, vsync off; key event to swapped frame, ms, median / p95\n";
    out << QStringLiteral("sticky note (175 wide)  %1 / %2\n").arg(noteStats.median, 6, 'f', 2).arg(noteStats.p95, 6, 'f', 2);
    out << QStringLiteral("text annotation         %1 / %2\n").arg(textStats.median, 6, 'f', 2).arg(textStats.p95, 6, 'f', 2);
    const double ratio = textStats.median > 0 ? noteStats.median / textStats.median : 0;
    out << QStringLiteral("note / text (median)    %1x (goal: at most 2x)\n").arg(ratio, 0, 'f', 2);
    return 0;
}
