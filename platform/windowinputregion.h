#pragma once

#include "windowregion.h"

// Lets a window take the pointer only within a list of rectangles while active: clicks anywhere else go
// to what lies beneath, while the window still draws all of itself. An empty list takes no clicks at
// all. The region holds over click-through switches and a new native window.
//
//     WindowInputRegion { window: overlay; rects: [Qt.rect(0, 0, 200, 40)] }
class WindowInputRegion : public WindowRegion
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WindowInputRegion(QObject* parent = nullptr);
    ~WindowInputRegion() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(QWindow* window) override;
    void release(QWindow* window) override;

    // The window watched for a new native window.
    QPointer<QWindow> m_watched;
};
