#pragma once

#include "x11/permissioncardflightpath.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class PermissionCardPanel;
class PermissionCardSurface;

// Flies a card surface between two screen rectangles (y-up) in a click-through window of its own,
// along the curved spring path: out of the button it came from, or back into it when reversed.
class PermissionCardFlight : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLevel = 4;
    // Room around the path for the surface's shadow.
    static constexpr double kWindowMargin = 64.0;

    // Takes the surface over.
    PermissionCardFlight(const QRectF& source, const QRectF& target, Spring spring, PermissionCardSurface* surface,
                         bool reverse, QObject* parent = nullptr);
    ~PermissionCardFlight() override;

    PermissionCardPanel* window() const { return m_window.get(); }
    PermissionCardSurface* surface() const { return m_surface; }
    const PermissionCardFlightPath& path() const { return m_path; }
    bool isRunning() const { return m_clock.isActive(); }

    // Runs right after the window first shows, before the first clock tick.
    void setOnFirstFrame(std::function<void()> onFirstFrame) { m_onFirstFrame = std::move(onFirstFrame); }
    // Shows the window at the start of the path and runs `done` once the last step is drawn.
    void start(std::function<void()> done);
    // Draws the card as it is `t` seconds into the flight.
    void stepAt(double t);
    // Stops without running the completion and hides the window; safe in any state, and again.
    void close();

private:
    void frame();

    PermissionCardFlightPath m_path;
    PermissionCardSurface* m_surface;
    std::unique_ptr<PermissionCardPanel> m_window;
    QPointF m_hostOrigin;
    QTimer m_clock;
    QElapsedTimer m_elapsed;
    std::function<void()> m_done;
    std::function<void()> m_onFirstFrame;
};
