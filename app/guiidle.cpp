/*
 * Chains single-shot 100 ms timers, each passing on its count of punctual probes, until two in a
 * row come at most 25 ms late or the fiftieth has fired.
 */
#include "guiidle.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace {

constexpr int kProbeMs = 100;
constexpr int kLatenessMs = 25;
constexpr int kOnTimeProbes = 2;
constexpr int kProbes = 50;

void probe(QObject* context, std::function<void()> action, int onTimeProbes, int probesLeft)
{
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(kProbeMs, Qt::PreciseTimer, context,
                       [context, action = std::move(action), clock, onTimeProbes, probesLeft]() mutable {
        // A late probe starts the count again: 104, 180, 102 and 110 ms give 1, 0, 1, 2.
        const int onTime = clock.elapsed() <= kProbeMs + kLatenessMs ? onTimeProbes + 1 : 0;
        if (onTime >= kOnTimeProbes || probesLeft <= 1)
            action();
        else
            probe(context, std::move(action), onTime, probesLeft - 1);
    });
}

}

void GuiIdle::call(QObject* context, std::function<void()> action)
{
    probe(context, std::move(action), 0, kProbes);
}
