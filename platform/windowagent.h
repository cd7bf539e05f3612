#pragma once

#include <QCursor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqml.h>

class QMouseEvent;

// Turns a Qt Quick window into a frameless one that draws its own title strip. The window manager's
// frame goes away; a left press in the title-bar item moves the window (through the window manager,
// or by the agent itself where the window manager refuses), a press at the border of a window that is
// neither maximised nor full screen resizes it (the pointer shows the resize cursor there), and only the items registered as hit-test visible
// (caption buttons, controls) inside the title bar receive pointer input. Items may be registered
// before or after setup().
class WindowAgent : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum SystemButton { Unknown, WindowIcon, Help, Minimize, Maximize, Close };
    Q_ENUM(SystemButton)

    // Pixels from the window's edge in which a press resizes.
    static constexpr int kResizeBorder = 6;

    explicit WindowAgent(QObject* parent = nullptr);
    ~WindowAgent() override;

    Q_INVOKABLE bool setup(QQuickWindow* window);
    Q_INVOKABLE QQuickWindow* window() const { return m_window; }

    Q_INVOKABLE QQuickItem* titleBar() const { return m_titleBar; }
    Q_INVOKABLE void setTitleBar(QQuickItem* item);
    Q_INVOKABLE QQuickItem* systemButton(WindowAgent::SystemButton button) const;
    // Makes the item that button of the window, hit-test visible.
    Q_INVOKABLE void setSystemButton(WindowAgent::SystemButton button, QQuickItem* item);
    Q_INVOKABLE bool isHitTestVisible(QQuickItem* item) const;
    Q_INVOKABLE void setHitTestVisible(QQuickItem* item, bool visible = true);

    // "dark-mode" (bool) tells the desktop which variant of its theme to draw around the window.
    Q_INVOKABLE QVariant windowAttribute(const QString& key) const;
    Q_INVOKABLE bool setWindowAttribute(const QString& key, const QVariant& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handlePress(QMouseEvent* event);
    bool handleMove(QMouseEvent* event);
    bool showResizeCursor(const QPointF& position);
    void restoreCursor();
    Qt::Edges resizeEdges(const QPointF& position) const;
    bool isInTitleBar(const QPointF& position) const;
    bool isOnHitTestVisibleItem(const QPointF& position) const;
    void applyWindowAttributes();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_titleBar;
    QList<QPointer<QQuickItem>> m_hitTestVisible;
    QHash<int, QPointer<QQuickItem>> m_systemButtons;
    QVariantMap m_attributes;
    // Where the pointer holds the window while the agent moves it itself.
    bool m_movingByHand = false;
    QPoint m_grabOffset;
    // The cursor Qt Quick had set before the pointer reached a resize border.
    bool m_resizeCursorShown = false;
    QCursor m_itemCursor;
};
