/*
 * Animates a card surface by sampling a flight path at the elapsed time and copying each step onto
 * the surface. The constructor sizes a window for the whole curve and moves the surface into it.
 * start() then draws the first step, shows the window and starts the clock, whose ticks draw steps
 * until the path's end time.
 */
#include "x11/permissioncardflight.h"

#include "x11/permissioncardcontent.h"
#include "x11/permissioncardpanel.h"
#include "x11/permissioncardscreen.h"
#include "x11/permissioncardsurface.h"

#include <QScreen>

#include <optional>
#include <utility>

namespace {

constexpr int kFrameIntervalMs = 16;

// In y-up coordinates the top edge is y plus height. Without a screen there is no value, and the
// curve stays uncapped.
std::optional<double> visibleTopOver(const QRectF& rect)
{
    const QScreen* screen = screenForRect(rect);
    if (screen == nullptr)
        return std::nullopt;
    const QRectF visible = visibleFrame(screen);
    return visible.y() + visible.height();
}

}

PermissionCardFlight::PermissionCardFlight(const QRectF& source, const QRectF& target, Spring spring,
                                           PermissionCardSurface* surface, bool reverse, QObject* parent)
    : QObject(parent)
    , m_path(source, target, spring, reverse, visibleTopOver(source))
    , m_surface(surface)
{
    // The curve stays within the hull of its end points and control point, so the union has to
    // include the latter. It gets a size because united() ignores a null rectangle.
    const QRectF control(m_path.control(), QSizeF(1.0, 1.0));
    const QRectF frame = source.united(target).united(control).adjusted(-kWindowMargin, -kWindowMargin, kWindowMargin,
                                                                        kWindowMargin);
    m_window = std::make_unique<PermissionCardPanel>(frame, kLevel);
    m_window->setFlag(Qt::WindowTransparentForInput);
    // Read back from the window, since the panel rounds its frame to whole pixels.
    m_hostOrigin = m_window->frame().topLeft();
    // The visual parent gets the surface drawn in this window; the QObject parent ties its
    // lifetime to it.
    m_surface->setParentItem(m_window->contentItem());
    m_surface->setParent(m_window->contentItem());

    // A timer stands in for the display's frame clock; the elapsed time, not the tick count, drives it.
    m_clock.setInterval(kFrameIntervalMs);
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &PermissionCardFlight::frame);
}

PermissionCardFlight::~PermissionCardFlight() = default;

void PermissionCardFlight::start(std::function<void()> done)
{
    m_done = std::move(done);
    // Placed before showing, so the window does not appear with the surface in its old state.
    stepAt(0.0);
    m_window->show();
    m_window->raise();
    if (m_onFirstFrame)
        m_onFirstFrame();
    m_elapsed.start();
    m_clock.start();
}

void PermissionCardFlight::frame()
{
    const double elapsed = double(m_elapsed.nsecsElapsed()) / 1e9;
    const double end = m_path.endTime();
    if (elapsed < end) {
        stepAt(elapsed);
        return;
    }
    stepAt(end);
    m_clock.stop();
    // Moved out first, so a completion that calls close() does not destroy the function while it
    // runs.
    if (const std::function<void()> done = std::exchange(m_done, {}))
        done();
}

void PermissionCardFlight::stepAt(double t)
{
    const PermissionCardFlightStep step = m_path.stepAt(t);
    // The path is y-up; the window's items are y-down from its top edge.
    const double windowHeight = m_window->height();
    const QRectF& frame = step.frame;
    m_surface->setPosition({frame.x() - m_hostOrigin.x(), windowHeight - (frame.y() - m_hostOrigin.y()) - frame.height()});
    m_surface->applySize(frame.size(), step.cornerRadius, step.lift);
    m_surface->setOpacity(step.surfaceAlpha);
    m_surface->content()->setOpacity(step.contentAlpha);
}

void PermissionCardFlight::close()
{
    m_clock.stop();
    m_done = {};
    m_window->hide();
}
