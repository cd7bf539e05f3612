/*
 * Loads a small QML scene and hangs it in a window, so tests have a live item to render. show()
 * comes before any rendering: it reports a scene that failed to load, and returns true once the
 * window has really drawn.
 */
#include "renderwindow.h"

#include "framecounter.h"

#include <QQmlComponent>
#include <QSGRendererInterface>
#include <QTest>

namespace {

const char* const kContent = R"(
import QtQuick
Item {
    property alias topLeftColor: topLeft.color
    Rectangle { id: topLeft; width: parent.width / 2; height: parent.height / 2; color: "red" }
    Rectangle { x: parent.width / 2; width: parent.width / 2; height: parent.height / 2; color: "lime" }
    Rectangle { y: parent.height / 2; width: parent.width / 2; height: parent.height / 2; color: "blue" }
    Rectangle {
        x: parent.width / 2; y: parent.height / 2; width: parent.width / 2; height: parent.height / 2
        color: "#80ffffff"
    }
}
)";

}

RenderWindow::RenderWindow(const QSize& itemSize)
    : m_window(std::make_unique<QQuickWindow>())
    , m_frames(FrameCounter::of(m_window.get()))
{
    // The window is 100 pixels larger each way, so a 400 x 300 item sits in a 500 x 400 window.
    m_window->resize(itemSize + QSize(100, 100));
    QQmlComponent component(&m_engine);
    component.setData(kContent, QUrl(QStringLiteral("qrc:/content.qml")));
    m_item = qobject_cast<QQuickItem*>(component.create());
    if (!m_item) {
        qWarning("%s", qPrintable(component.errorString()));
        return;
    }
    // Two parents are set because neither implies the other: the first owns the item, the second
    // puts it in the scene.
    m_item->setParent(m_window.get());
    m_item->setParentItem(m_window->contentItem());
    m_item->setSize(itemSize);
}

bool RenderWindow::show()
{
    m_window->show();
    // Exposure does not prove a frame was swapped, so one is waited for too.
    return m_item && QTest::qWaitForWindowExposed(m_window.get())
        && QTest::qWaitFor([this] { return m_frames->frames() > 0; }, 5000);
}

bool RenderWindow::rendersWithOpenGL() const
{
    const QSGRendererInterface* renderer = m_window->rendererInterface();
    return renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL;
}

void RenderWindow::setTopLeftColor(const QColor& color)
{
    m_item->setProperty("topLeftColor", color);
}
