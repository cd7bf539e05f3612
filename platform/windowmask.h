#pragma once

#include "windowregion.h"

#include <QList>
#include <QRegion>
#include <QTimer>

// Cuts a window down to a list of rectangles while active: only there does it draw and take the
// pointer, and what lies beneath shows everywhere else. An empty list leaves nothing of the window.
//
// A window whose frames reach the screen a frame or two after its shape changes (no compositing manager)
// shows black where a moving item has just arrived: with sharedFrames above 1 the shape holds only what
// the last that many lists of rectangles have in common, and it grows back to the latest list once the
// lists stop changing.
//
//     WindowMask { window: overlay; active: cutOut; rects: [Qt.rect(0, 0, 200, 40)] }
class WindowMask : public WindowRegion
{
    Q_OBJECT
    Q_PROPERTY(int sharedFrames READ sharedFrames WRITE setSharedFrames NOTIFY sharedFramesChanged)
    QML_ELEMENT

public:
    explicit WindowMask(QObject* parent = nullptr);
    ~WindowMask() override;

    int sharedFrames() const { return m_sharedFrames; }
    void setSharedFrames(int frames);

signals:
    void sharedFramesChanged();

private:
    void apply(QWindow* window) override;
    void release(QWindow* window) override;

    int m_sharedFrames = 1;
    // The regions of the latest lists, newest last, at most sharedFrames of them.
    QList<QRegion> m_recent;
    // Repeats the latest list until the shape holds all of it.
    QTimer m_settle;
};
