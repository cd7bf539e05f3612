#pragma once

#include "framepacer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

// The onboarding window's frame bridge. It tags the next frame of the window with a caller's ticket,
// measures that frame's synchronisation and rendering on the render thread and reports the ticket with
// the time once the frame has ended; it announces the first presented frame of the window and of the
// loading indicator; it sizes the indicator and keeps it centred over an anchor item, raised above the
// window while that window is active; it paces the indicator's frames to the screen's refresh, which
// its render-thread animators count time by; and it lets the frames of both windows, and of the
// program's other windows, into the graphics driver one at a time.
class OnboardingFrames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QQuickWindow* indicator READ indicator WRITE setIndicator NOTIFY indicatorChanged)
    Q_PROPERTY(QQuickItem* anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(QSizeF indicatorSize READ indicatorSize WRITE setIndicatorSize NOTIFY indicatorSizeChanged)

public:
    explicit OnboardingFrames(QObject* parent = nullptr);
    ~OnboardingFrames() override;

    QQuickWindow* window() const;
    void setWindow(QQuickWindow* window);
    QQuickWindow* indicator() const;
    void setIndicator(QQuickWindow* indicator);
    QQuickItem* anchor() const;
    void setAnchor(QQuickItem* anchor);
    // The indicator's size, applied with its placement; an empty size leaves the indicator's own.
    QSizeF indicatorSize() const;
    void setIndicatorSize(const QSizeF& size);

    // Tags the next frame of the window with `ticket` (0 tags none); a later request before that frame
    // begins replaces it.
    Q_INVOKABLE void requestFrame(int ticket);
    // Sizes the indicator and centres it on the anchor in screen coordinates; raises it while the window
    // is active. Nothing while either window is minimised: on X11 any geometry request of a minimised
    // window restores it, and the window manager restores its transient parent with it.
    Q_INVOKABLE void reposition();
    // The mesh source of a 3D model as the resource loader needs it: built-in primitives ("#Cube") as they
    // are, a relative path resolved against the file that declared the model.
    Q_INVOKABLE QUrl meshSource(QObject* model) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void windowChanged();
    void indicatorChanged();
    void anchorChanged();
    void indicatorSizeChanged();
    void shellPresented();
    void indicatorPresented();
    void frameCompleted(int ticket, double workMs);

private:
    void followScreen(QScreen* screen);
    static void serialiseFrames(QQuickWindow* window);
    // Render thread.
    void synchronizationStarted();
    void renderingEnded();
    void frameEnded();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickWindow> m_indicator;
    QPointer<QQuickItem> m_anchor;
    QSizeF m_indicatorSize;
    std::atomic<int> m_pendingTicket = 0;
    int m_frameTicket = 0;
    qint64 m_syncStartNs = 0;
    double m_frameWorkMs = 0;
    QList<QMetaObject::Connection> m_anchorConnections;
    QMetaObject::Connection m_screenConnection;
    // Shared with the indicator's render thread, which may still be in a hold when this object ends.
    std::shared_ptr<FramePacer> m_indicatorPacer = std::make_shared<FramePacer>();
};
