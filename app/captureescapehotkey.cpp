/*
 * Keeps a global Escape hotkey in step with the capture lifecycle. Each changed signal runs the
 * same sync, which compares the registered hotkey with what the owner, phase and generation call
 * for, then keeps, drops or replaces it. The state belongs to the signal connection's closure and
 * lives as long as that connection.
 */
#include "captureescapehotkey.h"

#include "capturelifecycle.h"
#include "globalhotkey.h"

#include <QPointer>

#include <memory>

namespace {

struct CaptureEscapeState
{
    CaptureLifecycle* lifecycle = nullptr;
    QPointer<GlobalHotkey> hotkey;
    qulonglong registeredGeneration = 0;
};

void dropHotkey(GlobalHotkey* hotkey)
{
    // Unregistering takes effect now, while deleteLater leaves the object alive until the event
    // loop runs again, so a drop from inside the hotkey's own activated signal does not delete the
    // sender.
    hotkey->setRegistered(false);
    hotkey->deleteLater();
}

// The phases in which the overlay lets the pointer through and has no keyboard focus.
bool escapeWanted(const CaptureLifecycle* lifecycle)
{
    return lifecycle->phase() == CaptureLifecycle::Countdown || lifecycle->phase() == CaptureLifecycle::Scrolling;
}

void syncCaptureEscapeHotkey(const std::shared_ptr<CaptureEscapeState>& state)
{
    CaptureLifecycle* lifecycle = state->lifecycle;
    const bool wanted = lifecycle->owner() && escapeWanted(lifecycle);
    if (state->hotkey) {
        // Going from Countdown to Scrolling within one generation keeps the same hotkey.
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
        if (lifecycle->accepts(generation) && escapeWanted(lifecycle))
            lifecycle->cancel();
    });
    // Gives Escape back even when the owner dies without the lifecycle signalling a change.
    QObject::connect(lifecycle->owner(), &QObject::destroyed, hotkey, [hotkey] { dropHotkey(hotkey); });
    hotkey->setRegistered(true);
}

}

void installCaptureEscapeHotkey(CaptureLifecycle* lifecycle)
{
    auto state = std::make_shared<CaptureEscapeState>();
    state->lifecycle = lifecycle;
    syncCaptureEscapeHotkey(state);
    QObject::connect(lifecycle, &CaptureLifecycle::changed, lifecycle, [state] { syncCaptureEscapeHotkey(state); });
}
