#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// A spring's timing: its period and how much it overshoots (0 is critically damped).
struct Spring
{
    double duration = 0.85;
    double bounce = 0.0;
};

// How the flying card looks at one moment.
struct PermissionCardFlightStep
{
    QRectF frame; // y-up screen coordinates
    double cornerRadius = 0.0;
    double lift = 0.0; // 0 resting, 1 highest; drives the shadow
    double surfaceAlpha = 0.0;
    double contentAlpha = 0.0;
};

// The card's flight between the button it came from and its docked place, along a curve that bulges
// upwards without leaving the screen. The width settles faster than the height, and the card starts
// as a pill the height of the button. Reversed, it flies back.
class PermissionCardFlightPath
{
public:
    // `visibleTop` is the top of the source screen's visible frame; without it the curve has no cap.
    PermissionCardFlightPath(const QRectF& source, const QRectF& target, Spring spring, bool reverse,
                         std::optional<double> visibleTop);

    QPointF control() const { return m_control; }
    // A flight runs 1.8 spring periods; the last step is taken exactly then.
    double endTime() const { return 1.8 * m_spring.duration; }
    PermissionCardFlightStep stepAt(double t) const;

    // The unit step response of a spring with angular frequency omega and damping ratio zeta.
    static double springProgress(double t, double omega, double zeta);

private:
    QRectF m_source;
    QRectF m_target;
    Spring m_spring;
    bool m_reverse;
    QPointF m_control;
};
