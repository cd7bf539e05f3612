#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqml.h>

// Lets a window take the pointer only within a list of rectangles while active: clicks anywhere else go
// to what lies beneath, while the window still draws all of itself. Rectangles are in the window's
// logical pixels; fractions grow to the pixels they touch. An empty list takes no clicks at all. The
// region holds over click-through switches and a new native window; going inactive, another window or
// the helper's end gives the window back its whole area.
//
//     WindowInputRegion { window: overlay; rects: [Qt.rect(0, 0, 200, 40)] }
class WindowInputRegion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QVariantList rects READ rects WRITE setRects NOTIFY rectsChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    QML_ELEMENT

public:
    explicit WindowInputRegion(QObject* parent = nullptr);
    ~WindowInputRegion() override;

    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);
    QVariantList rects() const { return m_rects; }
    void setRects(const QVariantList& rects);
    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void windowChanged();
    void rectsChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void release();

    QPointer<QWindow> m_window;
    // The window whose region this helper set, to give its area back.
    QPointer<QWindow> m_limited;
    QVariantList m_rects;
    bool m_active = true;
};
