#pragma once

#include <QObject>
#include <QString>

// The names by which the shell reaches into the UI module's windows: each window's file, and the
// properties it sets, the functions it calls and the signals it connects to by name. tst_shellqmlnames
// loads each window and finds each name on its meta-object. A signal is named as SIGNAL() names it, for
// QObject::connect(): its signature after the signal code. The pinned image's controls, loaded below
// the shell, name theirs in export/pinnedimagecontrolsnames.h.
namespace ShellQml {

// Where the module's files lie in the resources.
inline const QString modulePrefix = QStringLiteral("qrc:/qt/qml/com/orvendale/components/");

namespace Splash {
inline const QString file = QStringLiteral("ui/Splash.qml");
inline constexpr char autoDismiss[] = "autoDismiss";
inline constexpr char ready[] = "ready";
inline constexpr char showCentered[] = "showCentered";
inline constexpr char dismissed[] = QT_STRINGIFY(QSIGNAL_CODE) "dismissed()";
}

namespace Onboarding {
inline const QString file = QStringLiteral("ui/Onboarding.qml");
}

namespace PreviewFolder {
inline const QString file = QStringLiteral("ui/components/PreviewFolder.qml");
}

namespace QuickAccessPanel {
inline const QString file = QStringLiteral("ui/components/QuickAccessPanel.qml");
}

namespace CodeScan {
inline const QString file = QStringLiteral("ui/CodeScanOverlay.qml");
}

namespace ProcessingOverlay {
inline const QString file = QStringLiteral("ui/ProcessingOverlay.qml");
inline constexpr char message[] = "message";
inline constexpr char cancellable[] = "cancellable";
inline constexpr char cancelled[] = QT_STRINGIFY(QSIGNAL_CODE) "cancelled()";
}

namespace Settings {
inline const QString file = QStringLiteral("ui/Settings.qml");
inline constexpr char currentTabId[] = "currentTabId";
}

namespace Permissions {
inline const QString file = QStringLiteral("ui/PermissionsWindow.qml");
inline constexpr char pendingFocusKey[] = "pendingFocusKey";
}

namespace Editor {
inline const QString file = QStringLiteral("ui/Editor.qml");
inline constexpr char document[] = "document";
inline constexpr char dismissClosePrompt[] = "dismissClosePrompt";
inline constexpr char saveForClose[] = "saveForClose";
inline constexpr char zoomableCanvas[] = "zoomableCanvas";
// On the canvas: its first view of the document is placed and drawn.
inline constexpr char initialCenteringDone[] = "initialCenteringDone";
}

// What every prompt of the shell has: the quit dialog, the document error and the first-capture prompt.
namespace Prompt {
inline constexpr char showPrompt[] = "showPrompt";
}

namespace QuitDialog {
inline const QString file = QStringLiteral("ui/QuitDialog.qml");
inline constexpr char waitingForSave[] = "waitingForSave";
inline constexpr char dismissPrompt[] = "dismissPrompt";
}

namespace DocumentErrorDialog {
inline const QString file = QStringLiteral("ui/DocumentErrorDialog.qml");
inline constexpr char message[] = "message";
inline constexpr char title[] = "title";
inline constexpr char actionText[] = "actionText";
inline constexpr char actionChosen[] = QT_STRINGIFY(QSIGNAL_CODE) "actionChosen()";
}

namespace FirstCapturePrompt {
inline const QString file = QStringLiteral("ui/FirstCapturePrompt.qml");
}

}
