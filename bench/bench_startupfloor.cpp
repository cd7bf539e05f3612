// The floor of bench_startup: a Qt Quick program with the program's surface format and Qt modules that
// maps one window, hides it after its first frame and stays idle. It links none of the program's own
// libraries, so it loads only Qt.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QSurfaceFormat>

namespace {
// The program's surface format: no vertical sync, the UI module's four samples.
constexpr int kSamples = 4;
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    format.setSamples(kSamples);
    QSurfaceFormat::setDefaultFormat(format);

    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
Window {
    id: window
    title: "StartupFloor"
    width: 480
    height: 320
    visible: true
    property bool shown: false
    Label { anchors.centerIn: parent; text: window.title }
    onFrameSwapped: {
        if (shown)
            return
        shown = true
        Qt.callLater(function() { window.hide(); console.log("Floor window hidden") })
    }
}
)");
    return engine.rootObjects().isEmpty() ? 1 : QApplication::exec();
}
