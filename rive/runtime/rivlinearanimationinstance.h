#pragma once

#include "rivdocument.h"

namespace riv {

class ArtboardInstance;

// Plays one linear animation of an artboard instance: a time in seconds, moved by advance (with the
// animation's speed and loop mode) and applied to the artboard's nodes.
class LinearAnimationInstance
{
public:
    // The animation must belong to the artboard's definition; the artboard must outlive this instance.
    LinearAnimationInstance(const LinearAnimation *animation, ArtboardInstance *artboard);

    const QByteArray &name() const { return m_animation.name; }
    int fps() const { return m_animation.fps; }
    float durationSeconds() const { return float(m_animation.duration) / float(m_animation.fps); }
    LoopMode loop() const { return m_animation.loop; }

    float time() const { return m_time; }
    // A seek: the next apply poses the artboard at that time.
    void setTime(float seconds) { m_time = seconds; }
    // Moves the time on; answers whether the animation has more to play (a one-shot stops at its end, holding the
    // last frame; loops never stop).
    bool advance(float seconds);
    // Sets every keyed value at the current time.
    void apply();
    bool advanceAndApply(float seconds);

private:
    const LinearAnimation &m_animation;
    ArtboardInstance *m_artboard;
    float m_time = 0;
    bool m_backwards = false; // a ping-pong on its way back
};

} // namespace riv
