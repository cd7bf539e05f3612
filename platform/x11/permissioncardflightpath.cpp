/*
 * Computes how a flying card looks at a given time, from nothing but its construction values. The
 * constructor picks the control point of a quadratic Bézier curve between the two centres;
 * stepAt() turns the time into two spring progresses and derives the whole step from them.
 */
#include "x11/permissioncardflightpath.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kCardRadius = 18.0;
constexpr double kMaxBulge = 160.0;

// Eases from 0 to 1 with flat ends; clamping lets callers pass ratios outside that range.
double smoothStep(double x)
{
    const double clamped = std::clamp(x, 0.0, 1.0);
    return clamped * clamped * (3.0 - 2.0 * clamped);
}

}

PermissionCardFlightPath::PermissionCardFlightPath(const QRectF& source, const QRectF& target, Spring spring, bool reverse,
                                           std::optional<double> visibleTop)
    : m_source(source)
    , m_target(target)
    , m_spring(spring)
    , m_reverse(reverse)
{
    const QPointF cs = source.center();
    const QPointF ct = target.center();
    const double distance = QLineF(cs, ct).length();
    const double higher = std::max(cs.y(), ct.y());
    // Keeps the card's top 8 points below the visible top: with a top of 1000 and a height of 95,
    // the centre may reach 944.5.
    const double cap = visibleTop ? *visibleTop - 8.0 - target.height() / 2.0 : std::numeric_limits<double>::infinity();
    // A distance of 400 bulges by 140; beyond about 457 the limit of 160 applies. The outer max
    // wins over the cap, so the control point is not below the higher centre.
    m_control = QPointF((cs.x() + ct.x()) / 2.0, std::max(higher, std::min(cap, higher + std::min(0.35 * distance, kMaxBulge))));
}

double PermissionCardFlightPath::springProgress(double t, double omega, double zeta)
{
    if (t <= 0.0)
        return 0.0;
    // Critical damping needs its own formula, as the one below would divide by a root of 0.
    if (zeta >= 1.0)
        return 1.0 - std::exp(-omega * t) * (1.0 + omega * t);
    const double root = std::sqrt(1.0 - zeta * zeta);
    const double damped = omega * root;
    return 1.0 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta / root * std::sin(damped * t));
}

PermissionCardFlightStep PermissionCardFlightPath::stepAt(double t) const
{
    const double zeta = 1.0 - m_spring.bounce;
    const double twoPi = 2.0 * std::numbers::pi;
    const double pf = springProgress(t, twoPi / (0.78 * m_spring.duration), zeta);
    const double pm = springProgress(t, twoPi / m_spring.duration, zeta);
    // Reversing flips the progress, not the rectangles, so the source remains the button in all
    // formulas below.
    const double qf = m_reverse ? 1.0 - pf : pf;
    const double qm = m_reverse ? 1.0 - pm : pm;

    const double width = m_source.width() + (m_target.width() - m_source.width()) * qf;
    const double height = m_source.height() + (m_target.height() - m_source.height()) * qm;
    const QPointF centre = (1.0 - qm) * (1.0 - qm) * m_source.center() + 2.0 * (1.0 - qm) * qm * m_control
        + qm * qm * m_target.center();
    const double m = std::min(qf, qm);
    const double startRadius = m_source.height() / 2.0;

    PermissionCardFlightStep step;
    step.frame = QRectF(centre.x() - width / 2.0, centre.y() - height / 2.0, width, height);
    step.cornerRadius = startRadius + (kCardRadius - startRadius) * m;
    step.lift = 4.0 * qm * (1.0 - qm);
    step.surfaceAlpha = smoothStep(qm / 0.14);
    // Outbound, the content fades in as m goes from 0.3 to 0.85; reversed, it fades out from 0.9
    // to 0.5.
    step.contentAlpha = m_reverse ? smoothStep((m - 0.5) / 0.4) : smoothStep((m - 0.3) / 0.55);
    return step;
}
