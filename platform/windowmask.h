#pragma once

#include <QObject>
#include <QPointer>
#include <QList>
#include <QRegion>
#include <QTimer>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqml.h>

// Cuts a window down to a list of rectangles while active: only there does it draw and take the
// pointer, and what lies beneath shows everywhere else. Rectangles are in the window's logical
// pixels; fractions grow to the pixels they touch. An empty list leaves nothing of the window.
// Going inactive, another window or the helper's end gives the window back its whole area.
//
// A window whose frames reach the screen a frame or two after its shape changes (no compositing manager)
// shows black where a moving item has just arrived: with sharedFrames above 1 the shape holds only what
// the last that many lists of rectangles have in common, and it grows back to the latest list once the
// lists stop changing.
//
//     WindowMask { window: overlay; active: cutOut; rects: [Qt.rect(0, 0, 200, 40)] }
class WindowMask : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QVariantList rects READ rects WRITE setRects NOTIFY rectsChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int sharedFrames READ sharedFrames WRITE setSharedFrames NOTIFY sharedFramesChanged)
    QML_ELEMENT

public:
    explicit WindowMask(QObject* parent = nullptr);
    ~WindowMask() override;

    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);
    QVariantList rects() const { return m_rects; }
    void setRects(const QVariantList& rects);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    int sharedFrames() const { return m_sharedFrames; }
    void setSharedFrames(int frames);

    // The region a list of rectangles cuts a window to; never empty, so that Qt does not read it as
    // "no mask": nothing at all is a pixel outside the window.
    static QRegion regionOf(const QVariantList& rects);

signals:
    void windowChanged();
    void rectsChanged();
    void activeChanged();
    void sharedFramesChanged();

private:
    void apply();
    void release();

    QPointer<QWindow> m_window;
    // The window whose mask this helper set, to give its area back.
    QPointer<QWindow> m_masked;
    QVariantList m_rects;
    bool m_active = true;
    int m_sharedFrames = 1;
    // The regions of the latest lists, newest last, at most sharedFrames of them.
    QList<QRegion> m_recent;
    // Repeats the latest list until the shape holds all of it.
    QTimer m_settle;
};
