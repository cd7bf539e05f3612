#pragma once

#include <QObject>
#include <QPointF>

// The whole pointer for the eyedropper while it is active: the eyedropper cursor over every window, and
// every move and press reported here instead of reaching the window beneath. Escape, the application
// losing the focus, the end of the program and a grab left too long end it with cancelled().
class EyedropperGrab : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the grab; false when the desktop refused it or has none (the eyedropper then only watches).
    virtual bool begin() = 0;
    // Gives the grab back; does nothing when it is not held.
    virtual void end() = 0;
    virtual bool isHeld() const = 0;

signals:
    // Positions in Qt's global logical coordinates.
    void moved(QPointF globalPosition);
    // The left button, consumed.
    void pressed(QPointF globalPosition);
    // The grab has been given back without a pick.
    void cancelled();
};
