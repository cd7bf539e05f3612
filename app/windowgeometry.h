#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QJSEngine;
class QQmlEngine;
class QWindow;

// The one place that moves and sizes top-level windows. Every placement is applied at once and once
// more on the next event-loop turn, so a window that the window system moved while it was being shown
// still ends where it was placed; a window hidden in between is left alone.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, a child of the application and its event filter; made on first use.
    static WindowGeometry* instance();
    // The UI module's singleton factory: the same instance, never owned by the UI engine.
    static WindowGeometry* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_INVOKABLE void place(QWindow* window, const QRect& geometry);
    // Centres the window on the screen at the global point, at its current size and at the size it has when
    // the placing is applied again.
    Q_INVOKABLE void centerAt(QWindow* window, const QPoint& globalPoint);
    // Makes the window exactly as large as that screen of the application's list and puts it over it.
    Q_INVOKABLE void coverScreen(QWindow* window, int screenIndex);
    // The available geometry of the window's screen, or of the primary screen for no window.
    Q_INVOKABLE QRect availableGeometry(QWindow* window) const;

    void observe(QWindow* window);
    void schedule(QWindow* window);
    static void apply(QWindow* window, const QRect& rect);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QRect pendingRect;
        // Placed by its centre: the size it has when the placing is applied again is kept.
        bool keepsSize = false;
        bool scheduled = false;
    };

    explicit WindowGeometry(QObject* parent);
    void settle(QWindow* window, const QRect& geometry, bool keepsSize);
    Entry& entryFor(QWindow* window);
    void runScheduled(QWindow* window);

    static inline QPointer<WindowGeometry> s_instance;
    QHash<QWindow*, Entry> m_entries;
};
