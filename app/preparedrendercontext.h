#pragma once

class QQuickWindow;

// The OpenGL context a Qt Quick window renders with, made before the window is first shown: its first
// show then does not wait for the context to be created.
namespace PreparedRenderContext {

// Makes the context and hands it to `window`, which owns it; false (and nothing changed) unless the
// scene graph renders through OpenGL on X11, the window has not rendered yet and has no such context.
bool adopt(QQuickWindow* window);

}
