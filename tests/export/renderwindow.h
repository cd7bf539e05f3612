#pragma once

#include <QColor>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>

#include <memory>

class FrameCounter;

// A shown window holding an item of four quarters (red, green, blue and half-transparent white) to render.
class RenderWindow
{
public:
    explicit RenderWindow(const QSize& itemSize = QSize(400, 300));

    // Shows the window and waits for its first frame; false when it never appeared.
    bool show();
    bool rendersWithOpenGL() const;
    QQuickWindow* window() const { return m_window.get(); }
    QQuickItem* item() const { return m_item; }
    // The frames the window swapped, counted from its making.
    FrameCounter* frames() const { return m_frames; }
    // Recolours the red quarter, so a new render differs from a kept one.
    void setTopLeftColor(const QColor& color);

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    FrameCounter* m_frames;
    QPointer<QQuickItem> m_item;
};
