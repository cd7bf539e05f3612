#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class CaptureInitializer;
class CodeScanSession;
class CrossPlatformManager;
class GlobalHotkey;
class HotkeyRegistrationStatus;
class SettingsManager;
class WindowManager;
struct HotkeyConflict;

// The global hotkeys bound to what they do: every row of the hotkey table gets its action and its
// registration, a press passes the key-recording, scan-codes and ownership guards, and the
// registrations follow later changes of the combinations and of the experimental switch.
class GlobalHotkeyWiring : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using ActionTable = QHash<QString, Action>;

    struct Services
    {
        SettingsManager* settings = nullptr;
        CrossPlatformManager* platform = nullptr;
        CodeScanSession* codeScanSession = nullptr;
        HotkeyRegistrationStatus* status = nullptr;
        // Parent of the shortcut objects, which live as long as it does.
        QObject* shortcutOwner = nullptr;
    };

    // The thirteen actions: captures through the initializer with the source "hotkey", and the two windows.
    static ActionTable actionTable(CaptureInitializer* initializer, WindowManager* windowManager);

    explicit GlobalHotkeyWiring(const Services& services, QObject* parent = nullptr);

    // Registers every row that has an action, runs the issue scan once and keeps it following changes.
    void registerGlobalHotkeys(const ActionTable& actions);
    // Conflict log, re-registration on a changed combination, retries and the experimental switch.
    void connectChangeHandlers();

    void activateHotkey(const QString& id);
    void reconcileHotkeyIssues();
    void reregisterHotkey(const QString& id, const QString& combination);
    void retryFailedHotkeys();
    void applyExperimentalHotkeys();
    static void logHotkeyConflict(const HotkeyConflict& conflict);

private:
    struct Binding
    {
        QString id;
        // Null for the row registered through the platform facade.
        GlobalHotkey* shortcut = nullptr;
    };

    const Binding* bindingFor(const QString& id) const;
    bool isEnabled(const QString& id) const;
    void scheduleIssueScan();

    Services m_services;
    ActionTable m_actions;
    std::vector<Binding> m_bindings;
};
