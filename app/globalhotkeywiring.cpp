/*
 * Walks the hotkey table at registration, giving each row that has an action a binding, and leads
 * a press back through the row's id to that action. Rows registered through the platform facade
 * have a null shortcut in their binding, the others a GlobalHotkey object, and the later handlers
 * choose their path by that pointer. Registration results go to the status object, whose change
 * signal, like those of the settings, schedules a scan that publishes the labels of rows that
 * failed or repeat a combination. No combination is kept in a binding: presses, scans and retries
 * read it from the settings.
 */
#include "globalhotkeywiring.h"

#include "analyticsevents.h"
#include "captureinitializer.h"
#include "codescansession.h"
#include "crossplatformmanager.h"
#include "editortypes.h"
#include "globalhotkey.h"
#include "hotkeyconflict.h"
#include "hotkeydef.h"
#include "hotkeyids.h"
#include "hotkeyregistrationstatus.h"
#include "logger.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QKeySequence>
#include <QSet>
#include <QTimer>

namespace {

const QString kCategory = QStringLiteral("Main");

}

GlobalHotkeyWiring::ActionTable GlobalHotkeyWiring::actionTable(CaptureInitializer* initializer,
                                                                WindowManager* windowManager)
{
    using Mode = EditorTypes::CaptureMode;
    // The actions hold raw pointers to the initializer and the window manager, so both must
    // outlive every copy of the table, m_actions included.
    const auto capture = [initializer](Mode mode) -> Action {
        return [initializer, mode] { initializer->startCapture(int(mode), AnalyticsEvents::ValSourceHotkey); };
    };
    return {
        {HotkeyIds::RegionCapture, capture(Mode::Region)},
        {HotkeyIds::FrozenRegionCapture, capture(Mode::FrozenRegion)},
        {HotkeyIds::WindowCapture, capture(Mode::Window)},
        {HotkeyIds::ScreenCapture, capture(Mode::Screen)},
        {HotkeyIds::CompositeScreen, capture(Mode::CompositeScreen)},
        {HotkeyIds::OcrCapture, capture(Mode::OcrRegion)},
        {HotkeyIds::ScanCodes, capture(Mode::ScanCodes)},
        {HotkeyIds::DelayedCapture, capture(Mode::DelayedRegion)},
        {HotkeyIds::DelayedScreenCapture, capture(Mode::DelayedScreen)},
        {HotkeyIds::DelayedWindowCapture, capture(Mode::DelayedWindow)},
        {HotkeyIds::ScrollCapture, capture(Mode::ScrollingRegion)},
        {HotkeyIds::ShowHistory, [windowManager] { windowManager->togglePreviewFolder(AnalyticsEvents::ValSourceHotkey); }},
        {HotkeyIds::QuickAccessPanel, [windowManager] { windowManager->toggleQuickAccessPanel(); }},
    };
}

GlobalHotkeyWiring::GlobalHotkeyWiring(const Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

// Meant to be called once: a second call would append the bindings and make the connections again.
void GlobalHotkeyWiring::registerGlobalHotkeys(const ActionTable& actions)
{
    m_actions = actions;
    m_bindings.reserve(allHotkeys().size());
    for (const HotkeyDef& row : allHotkeys()) {
        const QString combination = m_services.settings->hotkey(row.id);
        const bool enabled = !combination.isEmpty() && isEnabled(row.id);
        // An id missing from the table gives an empty function. Such a row gets no binding and no
        // status, so later changes to its combination stop at bindingFor().
        const Action action = m_actions.value(row.id);
        if (!action) {
            KLOG_WARN(kCategory, QStringLiteral("Hotkey [%1] has no action handler — skipped").arg(row.id));
            continue;
        }
        Binding binding{row.id, nullptr};
        bool registered = false;
        if (row.viaQHotkey == 0) {
            if (combination.isEmpty()) {
                KLOG_DEBUG(kCategory, QStringLiteral("Hotkey [%1] unset — not registered").arg(row.id));
            } else {
                registered = m_services.platform->registerHotkey(qhotkeySequence(combination));
                KLOG_INFO(kCategory, QStringLiteral("Hotkey [%1] %2: %3")
                                         .arg(row.id, registered ? QStringLiteral("registered") : QStringLiteral("FAILED"),
                                              combination));
            }
            // Connected even when the combination is unset or failed to register, because
            // reregisterHotkey() only registers a new combination and makes no connection.
            connect(m_services.platform, &CrossPlatformManager::hotkeyActivated, this,
                    [this, id = row.id] { activateHotkey(id); });
        } else {
            // The object exists for an unset or gated row too, so that a later change needs only
            // setShortcut() or setRegistered() on it.
            binding.shortcut = new GlobalHotkey(m_services.shortcutOwner);
            if (!combination.isEmpty())
                binding.shortcut->setShortcut(qhotkeySequence(combination), enabled);
            registered = binding.shortcut->isRegistered();
            if (registered)
                KLOG_INFO(kCategory, QStringLiteral("Hotkey [%1] registered: %2").arg(row.id, combination));
            else if (combination.isEmpty())
                KLOG_DEBUG(kCategory, QStringLiteral("Hotkey [%1] unset — not registered").arg(row.id));
            else if (!enabled)
                KLOG_DEBUG(kCategory, QStringLiteral("Hotkey [%1] gated off — not registered").arg(row.id));
            else
                KLOG_WARN(kCategory, QStringLiteral("Hotkey [%1] FAILED to register: %2").arg(row.id, combination));
            connect(binding.shortcut, &GlobalHotkey::activated, this, [this, id = row.id] { activateHotkey(id); });
        }
        // An unset or gated row is recorded as not enabled, so its missing registration does not
        // count as a failure.
        m_services.status->recordResult(row.id, enabled, registered);
        m_bindings.push_back(binding);
    }

    // The first scan runs directly, and the signals are connected only after the loop, so the
    // results recorded above do not each schedule a scan of a half-filled table.
    reconcileHotkeyIssues();
    connect(m_services.status, &HotkeyRegistrationStatus::registrationChanged, this,
            &GlobalHotkeyWiring::scheduleIssueScan);
    connect(m_services.settings, &SettingsManager::hotkeyChanged, this, &GlobalHotkeyWiring::scheduleIssueScan);
    connect(m_services.settings, &SettingsManager::experimentalFeaturesChanged, this,
            &GlobalHotkeyWiring::scheduleIssueScan);
}

void GlobalHotkeyWiring::connectChangeHandlers()
{
    // Direct, so the conflict is logged within the emit and its argument never has to be copied
    // into a queued event.
    connect(m_services.platform, &CrossPlatformManager::hotkeyConflict, this, &GlobalHotkeyWiring::logHotkeyConflict,
            Qt::DirectConnection);
    connect(m_services.settings, &SettingsManager::hotkeyChanged, this, &GlobalHotkeyWiring::reregisterHotkey);
    connect(m_services.status, &HotkeyRegistrationStatus::retryRequested, this,
            &GlobalHotkeyWiring::retryFailedHotkeys);
    // Direct, so the registrations have followed the switch by the time the emit returns; the
    // issue scan, which is deferred, then sees the new results.
    connect(m_services.settings, &SettingsManager::experimentalFeaturesChanged, this,
            &GlobalHotkeyWiring::applyExperimentalHotkeys, Qt::DirectConnection);
}

// The guards run in order: a key recording takes the press as its input, a running scan-codes
// session swallows it, and an earlier row with the same combination suppresses it. Only then does
// the action run.
void GlobalHotkeyWiring::activateHotkey(const QString& id)
{
    CrossPlatformManager* platform = m_services.platform;
    const QString combination = m_services.settings->hotkey(id);
    if (platform->isKeyRecording()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Hotkey [%1] pressed during recording — completing capture with its combo: %2")
                                  .arg(id, combination));
        // Recording is stopped before its result is emitted. The result is the saved combination
        // of the pressed hotkey, or a cancel when that is unset by now.
        platform->stopKeyRecording();
        if (combination.isEmpty())
            emit platform->keyRecordingCanceled();
        else
            emit platform->keyRecorded(combination);
        return;
    }
    if (m_services.codeScanSession != nullptr && m_services.codeScanSession->active()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Hotkey [%1] ignored during Scan Codes session").arg(id));
        return;
    }
    if (!combination.isEmpty()) {
        // The first enabled row in table order owns a combination. With "Ctrl+Shift+A" on row 2
        // and "ctrl+shift+a" on row 5, a press reported for row 5 stops at row 2, while one for
        // row 2 reaches its own row first and goes on. A disabled row owns nothing.
        for (const HotkeyDef& row : allHotkeys()) {
            if (row.id == id)
                break;
            if (isEnabled(row.id)
                && m_services.settings->hotkey(row.id).compare(combination, Qt::CaseInsensitive) == 0) {
                KLOG_WARN(kCategory, QStringLiteral("Hotkey [%1] activation suppressed — combo %2 is owned by [%3]")
                                         .arg(id, combination, row.id));
                return;
            }
        }
    }
    if (const Action action = m_actions.value(id))
        action();
}

// Lists each enabled row with a combination that either failed to register or repeats that of an
// earlier row. Of three rows sharing one combination, all registered, the second and third are
// listed and the first is not.
void GlobalHotkeyWiring::reconcileHotkeyIssues()
{
    QStringList labels;
    QSet<QString> seen;
    for (const HotkeyDef& row : allHotkeys()) {
        const QString combination = m_services.settings->hotkey(row.id);
        if (combination.isEmpty() || !isEnabled(row.id))
            continue;
        // Folded to lower case to match the case-insensitive ownership test in activateHotkey().
        const QString folded = combination.toLower();
        const bool duplicate = seen.contains(folded);
        seen.insert(folded);
        if (duplicate || !m_services.status->isRegistered(row.id))
            labels.append(row.label);
    }
    const QString joined = labels.join(QStringLiteral(", "));
    // Compared before publishIssues() replaces the stored labels, so an unchanged set of issues is
    // not logged again. An empty list is still published, which clears the issues shown before.
    if (!labels.isEmpty() && joined != m_services.status->issueLabels())
        KLOG_WARN(kCategory, QStringLiteral("Hotkey issues: %1").arg(joined));
    m_services.status->publishIssues(labels);
}

void GlobalHotkeyWiring::reregisterHotkey(const QString& id, const QString& combination)
{
    KLOG_INFO(kCategory, QStringLiteral("Hotkey [%1] updated to: %2")
                             .arg(id, combination.isEmpty() ? QStringLiteral("(unset)") : combination));
    // No binding means the row had no action at registration, so there is nothing to register.
    const Binding* binding = bindingFor(id);
    if (binding == nullptr)
        return;
    HotkeyRegistrationStatus* status = m_services.status;
    if (!combination.isEmpty() && findHotkey(id) != nullptr) {
        const bool enabled = isEnabled(id);
        if (binding->shortcut == nullptr && enabled) {
            const bool registered = m_services.platform->registerHotkey(qhotkeySequence(combination));
            KLOG_INFO(kCategory, QStringLiteral("Region hotkey re-registered: %1 for: %2")
                                     .arg(registered ? QStringLiteral("success") : QStringLiteral("failed"), combination));
            status->recordResult(id, true, registered);
        } else if (binding->shortcut == nullptr) {
            // A gated facade row gives up its registration, and recording it as not enabled also
            // clears an earlier failure.
            m_services.platform->unregisterHotkey();
            status->recordResult(id, false, false);
        } else {
            // A gated row still receives the new combination, only unregistered:
            // applyExperimentalHotkeys() later calls setRegistered() without passing one.
            binding->shortcut->setShortcut(qhotkeySequence(combination), enabled);
            status->recordResult(id, enabled, binding->shortcut->isRegistered());
        }
        return;
    }
    if (binding->shortcut != nullptr) {
        // Reached when the combination was cleared or the id has no table row. Recorded as not
        // enabled, so the row cannot count as failed.
        binding->shortcut->setRegistered(false);
        status->recordResult(id, false, binding->shortcut->isRegistered());
    } else {
        m_services.platform->unregisterHotkey();
        status->recordResult(id, false, false);
    }
}

void GlobalHotkeyWiring::retryFailedHotkeys()
{
    // Nothing is registered while a key recording runs; the request is dropped, not postponed.
    if (m_services.platform->isKeyRecording())
        return;
    for (const Binding& binding : m_bindings) {
        const QString combination = m_services.settings->hotkey(binding.id);
        // A combination that another row already uses is not retried. reregisterHotkey() leaves
        // m_bindings unchanged, so calling it inside this loop is allowed.
        if (!m_services.status->isRegistered(binding.id) && findHotkey(binding.id) != nullptr && isEnabled(binding.id)
            && !combination.isEmpty() && m_services.settings->hotkeyDuplicateLabel(binding.id, combination).isEmpty())
            reregisterHotkey(binding.id, combination);
    }
}

void GlobalHotkeyWiring::applyExperimentalHotkeys()
{
    for (const Binding& binding : m_bindings) {
        const HotkeyDef* row = findHotkey(binding.id);
        // Only rows behind the experimental switch change here, and only those with a shortcut
        // object; the facade row is left as it is.
        if (row == nullptr || !row->experimentalOnly || binding.shortcut == nullptr)
            continue;
        const bool wanted = !m_services.settings->hotkey(binding.id).isEmpty() && isEnabled(binding.id);
        binding.shortcut->setRegistered(wanted);
        m_services.status->recordResult(binding.id, wanted, binding.shortcut->isRegistered());
        KLOG_INFO(kCategory, QStringLiteral("Hotkey [%1] %2 (experimental features toggled)")
                                 .arg(binding.id, wanted ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    }
}

void GlobalHotkeyWiring::logHotkeyConflict(const HotkeyConflict& conflict)
{
    KLOG_WARN(kCategory, QStringLiteral("Hotkey conflict detected for: %1")
                             .arg(conflict.requested.toString(QKeySequence::NativeText)));
    KLOG_WARN(kCategory, QStringLiteral("Conflicting with: %1").arg(conflict.conflictingApp));
    KLOG_DEBUG(kCategory, QStringLiteral("Suggestions: %1").arg(conflict.suggestions.join(QStringLiteral(", "))));
}

// The pointer leads into m_bindings and holds only until that vector grows, which happens in
// registerGlobalHotkeys() alone.
const GlobalHotkeyWiring::Binding* GlobalHotkeyWiring::bindingFor(const QString& id) const
{
    for (const Binding& binding : m_bindings) {
        if (binding.id == id)
            return &binding;
    }
    return nullptr;
}

bool GlobalHotkeyWiring::isEnabled(const QString& id) const
{
    const HotkeyDef* row = findHotkey(id);
    return row != nullptr && hotkeyEnabled(*row, m_services.settings->experimentalFeatures());
}

// Deferred to the next turn of the event loop, so that the scan runs after the other handlers of
// the same signal have re-registered and recorded their results. Several changes in one turn queue
// several scans, but repeats find nothing new to publish.
void GlobalHotkeyWiring::scheduleIssueScan()
{
    QTimer::singleShot(0, this, &GlobalHotkeyWiring::reconcileHotkeyIssues);
}
