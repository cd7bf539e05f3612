#include "preparedrendercontext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickGraphicsDevice>
#include <QQuickWindow>

bool PreparedRenderContext::adopt(QQuickWindow* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")
        || QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL || window->isSceneGraphInitialized()
        || window->isVisible() || window->findChild<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly))
        return false;
    auto* context = new QOpenGLContext(window);
    context->setFormat(window->format());
    if (!context->create()) {
        delete context;
        return false;
    }
    // The context is made here, on the GUI thread, and rendered with on the window's render thread,
    // one thread at a time.
    QCoreApplication::setAttribute(Qt::AA_DontCheckOpenGLContextThreadAffinity);
    window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(context));
    return true;
}
