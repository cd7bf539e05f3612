#pragma once

#include <QQuickWindow>

// The borderless floating window that shows a card surface. It never takes the keyboard focus, stays
// on every desktop and out of the task bar and window switching, and has no window shadow or
// background of its own: the surface draws those. Frames are in screen coordinates with y pointing
// up, as the card's placement works.
class PermissionCardPanel : public QQuickWindow
{
    Q_OBJECT

public:
    PermissionCardPanel(const QRectF& frame, int level);

    int level() const { return m_level; }
    QRectF frame() const;
    // The window manager is not asked to keep the window on screen: the panel may lie partly off it.
    void setFrame(const QRectF& frame);

protected:
    bool event(QEvent* event) override;

private:
    int m_level;
};
