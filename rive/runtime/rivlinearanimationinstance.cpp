/*
 * Moves a playhead through an animation and turns its position into node values. advance changes
 * just the time and the ping-pong direction; apply then finds the two keyframes around that time
 * for each keyed property, eases between them and hands the mix to the artboard instance. The two
 * are separate, so a seek followed by apply gives a pose without any playing.
 */
#include "rivlinearanimationinstance.h"

#include "rivartboardinstance.h"

#include <algorithm>
#include <cmath>

namespace riv {

namespace {

// The eased progress of a cubic Bézier timing curve from (0, 0) to (1, 1) through (x1, y1) and (x2, y2) at x.
float cubicEase(const Keyframe &key, float x)
{
    // The clamp keeps the curve's x from ever falling as t grows, which the search below relies
    // on. The y values stay free, so an ease may overshoot 0 or 1.
    const double x1 = std::clamp(key.x1, 0.0f, 1.0f), x2 = std::clamp(key.x2, 0.0f, 1.0f);
    const auto bezier = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    double low = 0, high = 1, t = x;
    // Forty halvings narrow t to 2^-40, finer than a float can show.
    for (int i = 0; i < 40; ++i) {
        t = (low + high) / 2;
        if (bezier(x1, x2, t) < x)
            low = t;
        else
            high = t;
    }
    return float(bezier(key.y1, key.y2, t));
}

float progress(const Keyframe &from, const Keyframe &to, float frame)
{
    // apply passes neighbours with from.frame <= frame < to.frame, so the divisor is above 0: keys
    // at 10 and 20 give 0.5 at frame 15.
    const float linear = (frame - float(from.frame)) / float(to.frame - from.frame);
    switch (from.interpolation) {
    case Interpolation::Hold:
        return 0;
    case Interpolation::Linear:
        return linear;
    case Interpolation::Cubic:
        return cubicEase(from, linear);
    }
    return linear;
}

float mixNumber(float from, float to, float t)
{
    return from + (to - from) * t;
}

quint32 mixColour(quint32 from, quint32 to, float t)
{
    quint32 mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte is mixed alone. An overshooting t of 1.2 from 0 to 255 gives 306, which
        // without the clamp would spill into the next channel.
        const float channel = mixNumber(float((from >> shift) & 0xFF), float((to >> shift) & 0xFF), t);
        mixed |= quint32(std::lround(std::clamp(channel, 0.0f, 255.0f))) << shift;
    }
    return mixed;
}

bool isColour(Target target)
{
    return target == Target::PaintColour || target == Target::TextColour;
}

} // namespace

LinearAnimationInstance::LinearAnimationInstance(const LinearAnimation *animation, ArtboardInstance *artboard)
    : m_animation(*animation)
    , m_artboard(artboard)
{
}

bool LinearAnimationInstance::advance(float seconds)
{
    const float duration = durationSeconds();
    const float delta = seconds * m_animation.speed;
    // Leaves early because fmod by a zero duration gives NaN, which would stay in the time.
    if (duration <= 0) {
        m_time = 0;
        return false;
    }
    switch (m_animation.loop) {
    case LoopMode::OneShot:
        m_time = std::clamp(m_time + delta, 0.0f, duration);
        // With a negative speed the end of a one-shot is time 0.
        return m_animation.speed >= 0 ? m_time < duration : m_time > 0;
    case LoopMode::Loop:
        // fmod keeps the sign of its first operand: with a duration of 2, time 0.5 moved by -1
        // gives -0.5, and adding the duration makes it 1.5.
        m_time = std::fmod(m_time + delta, duration);
        if (m_time < 0)
            m_time += duration;
        return true;
    case LoopMode::PingPong: {
        // Along one unrolled cycle the first half plays forwards and the second backwards.
        const float period = 2 * duration;
        // With a duration of 2, going forwards from 1.5 by 1 gives 2.5 of a period of 4, so the
        // time is 1.5 again but on the way back; another 1 gives 3.5, time 0.5.
        float at = std::fmod((m_backwards ? period - m_time : m_time) + delta, period);
        if (at < 0)
            at += period;
        m_backwards = at > duration;
        m_time = m_backwards ? period - at : at;
        return true;
    }
    }
    return true;
}

void LinearAnimationInstance::apply()
{
    const float frame = m_time * float(m_animation.fps);
    for (const KeyedProperty &keyed : m_animation.keyed) {
        const QList<Keyframe> &keys = keyed.keyframes;
        if (keys.isEmpty())
            continue;
        // Needs the keys sorted by frame. Of several keys on one frame the last becomes the start
        // of the mix.
        const auto next = std::upper_bound(keys.cbegin(), keys.cend(), frame,
                                           [](float f, const Keyframe &key) { return f < float(key.frame); });
        const Keyframe &from = next == keys.cbegin() ? keys.first() : *(next - 1);
        const Keyframe &to = next == keys.cend() ? keys.last() : *next;
        // Before the first key and after the last both ends are the same key, so its value holds
        // and progress never divides by zero.
        const float t = &from == &to ? 0 : progress(from, to, frame);
        if (isColour(keyed.target))
            m_artboard->setColour(keyed.node, keyed.target, keyed.slot, mixColour(from.colour, to.colour, t));
        else
            m_artboard->setNumber(keyed.node, keyed.target, keyed.slot, mixNumber(from.value, to.value, t));
    }
}

bool LinearAnimationInstance::advanceAndApply(float seconds)
{
    const bool more = advance(seconds);
    // Runs even when advance answers false, so that a one-shot's last frame is still posed.
    apply();
    return more;
}

} // namespace riv
