#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqml.h>

// What the window helpers that give a window a region of rectangles share: the window, the rectangles
// (in the window's logical pixels; fractions grow to the pixels they touch) and whether the region holds.
// Each change while active gives the window the region anew; going inactive, another window or the
// helper's end gives the window back its whole area.
class WindowRegion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QVariantList rects READ rects WRITE setRects NOTIFY rectsChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    QML_ANONYMOUS

public:
    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);
    QVariantList rects() const { return m_rects; }
    void setRects(const QVariantList& rects);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // The region a list of rectangles makes; never empty, so that Qt does not read it as "no mask":
    // nothing at all is a pixel outside the window.
    static QRegion regionOf(const QVariantList& rects);

signals:
    void windowChanged();
    void rectsChanged();
    void activeChanged();

protected:
    explicit WindowRegion(QObject* parent = nullptr);

    // Gives the window its region, or its whole area back while inactive or without a window.
    void update();
    // Gives the window set last (still there) the region of the rectangles.
    virtual void apply(QWindow* window) = 0;
    // Gives the window this helper gave a region its whole area back; null when there is none (any more).
    virtual void release(QWindow* window) = 0;
    // Releases the window this helper gave a region; subclasses call it as they end.
    void releaseLimited();

private:
    QPointer<QWindow> m_window;
    QPointer<QWindow> m_limited;
    QVariantList m_rects;
    bool m_active = true;
};
