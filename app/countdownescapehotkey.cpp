/*
 * Ties a global Escape hotkey to the countdown phase alone. One sync runs at installation and
 * another on each lifecycle change; it leaves a matching hotkey in place, otherwise drops it and
 * registers a new one if an owned countdown is running.
 */
#include "countdownescapehotkey.h"

#include "capturelifecycle.h"
#include "globalhotkey.h"

#include <QPointer>

#include <memory>

namespace {

struct CountdownEscapeState
{
    CaptureLifecycle* lifecycle = nullptr;
    QPointer<GlobalHotkey> hotkey;
    qulonglong registeredGeneration = 0;
};

void dropHotkey(GlobalHotkey* hotkey)
{
    hotkey->setRegistered(false);
    hotkey->deleteLater();
}

void syncCountdownEscapeHotkey(const std::shared_ptr<CountdownEscapeState>& state)
{
    CaptureLifecycle* lifecycle = state->lifecycle;
    const bool wanted = lifecycle->owner() && lifecycle->phase() == CaptureLifecycle::Countdown;
    if (state->hotkey) {
        // A new generation needs a new hotkey even when the phase is Countdown again, since the
        // handler below checks the number it was made with.
        if (wanted && state->registeredGeneration == lifecycle->generation())
            return;
        dropHotkey(state->hotkey);
        state->hotkey = nullptr;
    }
    if (!wanted)
        return;
    state->registeredGeneration = lifecycle->generation();
    auto* hotkey = new GlobalHotkey(QKeySequence(Qt::Key_Escape), false, lifecycle);
    state->hotkey = hotkey;
    QObject::connect(hotkey, &GlobalHotkey::activated, lifecycle, [lifecycle, generation = state->registeredGeneration] {
        if (lifecycle->accepts(generation) && lifecycle->phase() == CaptureLifecycle::Countdown)
            lifecycle->cancel();
    });
    // The hotkey is the context object, so this connection ends with it.
    QObject::connect(lifecycle->owner(), &QObject::destroyed, hotkey, [hotkey] { dropHotkey(hotkey); });
    hotkey->setRegistered(true);
}

}

void installCountdownEscapeHotkey(CaptureLifecycle* lifecycle)
{
    auto state = std::make_shared<CountdownEscapeState>();
    state->lifecycle = lifecycle;
    // Covers a lifecycle already counting down at installation, for which no change signal would
    // come.
    syncCountdownEscapeHotkey(state);
    QObject::connect(lifecycle, &CaptureLifecycle::changed, lifecycle, [state] { syncCountdownEscapeHotkey(state); });
}
