/*
 * Decides which backend each platform interface gets and builds it. Every public function asks
 * choose() afresh and nothing is remembered, so the answer follows the environment at the time of
 * the call and may cost a connection to the X server. Where a null object carries a reason, it is
 * fixed when the object is built. The log takes its wording from why(), while the capture and
 * hotkey reasons are translated sentences that first pass through userFacing().
 */
#include "platformfactory.h"

#include "linux/linuxsession.h"
#include "linux/tesseracttextdetector.h"
#include "logger.h"
#include "null/nullcaptureengine.h"
#include "null/nulleyedroppergrab.h"
#include "null/nullhotkeymanager.h"
#include "null/nullpermissionmanager.h"
#include "null/nulltextdetector.h"
#include "x11/qtx11connection.h"
#include "x11/x11captureengine.h"
#include "x11/x11eyedroppergrab.h"
#include "x11/x11hotkeymanager.h"
#include "x11/x11permissionmanager.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace {

const QString kCategory = QStringLiteral("PlatformFactory");
constexpr char kOverrideVariable[] = "KESTRELIO_PLATFORM";

enum class Choice { X11, Override, Wayland, NoDisplay };

// Opens a throwaway connection to the server DISPLAY names, which needs no Qt application object.
// xcb_connect returns a connection object even when it fails, so the error has to be asked for,
// and the object has to be released by xcb_disconnect either way.
bool xServerAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The first match wins. A forced "x11" skips both the Wayland check and the probe, so X11 can be
// chosen with no server answering. The comparison is exact: "X11" or any other value counts as no
// override.
Choice choose()
{
    const QString forced = qEnvironmentVariable(kOverrideVariable);
    if (forced == QLatin1String("null"))
        return Choice::Override;
    if (forced == QLatin1String("x11"))
        return Choice::X11;
    // Has to come before the probe: a Wayland session often runs Xwayland, whose X server would
    // answer and make the session look like X11.
    if (LinuxSession::isWayland())
        return Choice::Wayland;
    return xServerAnswers() ? Choice::X11 : Choice::NoDisplay;
}

// Untranslated wording, for the log and the text detector's reason; empty for X11.
QString why(Choice choice)
{
    switch (choice) {
    case Choice::Wayland:
        return QStringLiteral("this is Wayland");
    case Choice::NoDisplay:
        return QStringLiteral("no X display is open");
    case Choice::Override:
        return QStringLiteral("%1=null chose the null backends").arg(QLatin1String(kOverrideVariable));
    case Choice::X11:
        break;
    }
    return {};
}

// The session as a user knows it: the override names no session, so the reason is read from the session
// itself, and an X11 session the override turned away from has the backends turned off.
Choice userFacing(Choice choice)
{
    if (choice != Choice::Override)
        return choice;
    if (LinuxSession::isWayland())
        return Choice::Wayland;
    // With KESTRELIO_PLATFORM=null, a Wayland session is reported as Wayland and one without a
    // server as having no display; Override remains only where X11 would have worked.
    return xServerAnswers() ? Choice::Override : Choice::NoDisplay;
}

// What the null backends tell the user, in whole sentences for the translators.
QString screenCaptureReason(Choice choice)
{
    switch (userFacing(choice)) {
    case Choice::Wayland:
        return QCoreApplication::translate("PlatformFactory", "Screen capture needs an X11 session; this session is Wayland.");
    case Choice::NoDisplay:
        return QCoreApplication::translate("PlatformFactory", "Screen capture needs an X11 session; no X display is open.");
    case Choice::Override:
        return QCoreApplication::translate("PlatformFactory", "Screen capture is turned off for this session.");
    case Choice::X11:
        break;
    }
    return {};
}

QString hotkeysReason(Choice choice)
{
    switch (userFacing(choice)) {
    case Choice::Wayland:
        return QCoreApplication::translate("PlatformFactory", "Global hotkeys need an X11 session; this session is Wayland.");
    case Choice::NoDisplay:
        return QCoreApplication::translate("PlatformFactory", "Global hotkeys need an X11 session; no X display is open.");
    case Choice::Override:
        return QCoreApplication::translate("PlatformFactory", "Global hotkeys are turned off for this session.");
    case Choice::X11:
        break;
    }
    return {};
}

}

PlatformFactory::Backend PlatformFactory::backend()
{
    return choose() == Choice::X11 ? Backend::X11 : Backend::Null;
}

// Speaks of screen capture only; the hotkey wording reaches callers through the hotkey manager or
// the permission check.
QString PlatformFactory::unavailableReason()
{
    const Choice choice = choose();
    return choice == Choice::X11 ? QString() : screenCaptureReason(choice);
}

std::unique_ptr<PlatformHotkeyManager> PlatformFactory::createHotkeyManager()
{
    // Asked once and kept, so that the test, the log line and the reason rest on the same answer.
    const Choice choice = choose();
    if (choice != Choice::X11) {
        KLOG_INFO(kCategory, QStringLiteral("Creating null hotkey manager: %1").arg(why(choice)));
        return std::make_unique<NullHotkeyManager>(hotkeysReason(choice));
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 hotkey manager"));
    return std::make_unique<X11HotkeyManager>();
}

std::unique_ptr<PlatformPermissionManager> PlatformFactory::createPermissionManager()
{
    const Choice choice = choose();
    if (choice != Choice::X11) {
        KLOG_INFO(kCategory, QStringLiteral("Creating null permission manager: %1").arg(why(choice)));
        return std::make_unique<NullPermissionManager>(screenCaptureReason(choice));
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 permission manager"));
    return std::make_unique<X11PermissionManager>();
}

std::unique_ptr<PlatformCaptureEngine> PlatformFactory::createCaptureEngine()
{
    const Choice choice = choose();
    if (choice != Choice::X11) {
        KLOG_INFO(kCategory, QStringLiteral("Creating null capture engine: %1").arg(why(choice)));
        return std::make_unique<NullCaptureEngine>(screenCaptureReason(choice));
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 capture engine"));
    return std::make_unique<X11CaptureEngine>();
}

// Tesseract reads images, not the screen: it works in any session unless the override turns it off.
std::unique_ptr<PlatformTextDetector> PlatformFactory::createTextDetector()
{
    // Wayland and a missing display both fall through to Tesseract here, unlike in the creators
    // above.
    if (choose() == Choice::Override) {
        KLOG_INFO(kCategory, QStringLiteral("Creating null text detector: %1").arg(why(Choice::Override)));
        return std::make_unique<NullTextDetector>(
            QStringLiteral("Text recognition is off; %1.").arg(why(Choice::Override)));
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Creating text detector (Tesseract)"));
    return std::make_unique<TesseractTextDetector>();
}

std::unique_ptr<EyedropperGrab> PlatformFactory::createEyedropperGrab()
{
    // Depends on Qt's own X connection, not on the session: a Wayland session where Qt runs on xcb
    // gets the X11 grab, and a forced "x11" without that connection gets the null one.
    if (choose() == Choice::Override || QtX11Connection::connection() == nullptr)
        return std::make_unique<NullEyedropperGrab>();
    return std::make_unique<X11EyedropperGrab>();
}

// Leaves *reason untouched unless the status is 1, and accepts a null pointer for it. With no
// application object the translate calls return their English source text.
int PlatformFactory::checkPermissionInThisProcess(const char* name, QString* reason)
{
    const Choice choice = choose();
    const int status = choice == Choice::X11 ? X11PermissionManager::checkInThisProcess(name)
                                             : NullPermissionManager::checkInThisProcess(name);
    // Accessibility stands for the global hotkeys.
    if (status == 1 && reason != nullptr)
        *reason = qstrcmp(name, "accessibility") == 0 ? hotkeysReason(choice) : screenCaptureReason(choice);
    return status;
}
