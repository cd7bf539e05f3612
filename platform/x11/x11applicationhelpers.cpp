/*
 * Gathers small application-wide services: log messages for those the desktop lacks, the reopen
 * notice, the hold-to-quit gesture and the eyedropper cursor. Their state lives in function-local
 * statics, so it is shared by all callers and created on first use. The receiver and the gesture
 * are held by QPointer and read as null once they are destroyed.
 */
#include "x11/x11applicationhelpers.h"

#include "logger.h"
#include "x11/holdtoquitgesture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <optional>

namespace {

const QString kCategory = QStringLiteral("ApplicationHelpers");

const QString kEyedropperImage = QStringLiteral(":/qt/qml/com/orvendale/components/assets/eyedropper_cursor.png");

QPointer<QObject>& reopenReceiver()
{
    static QPointer<QObject> receiver;
    return receiver;
}

// The loaded cursor, and whether it now lies on Qt's stack of override cursors.
struct EyedropperCursor
{
    std::optional<QCursor> cursor;
    bool pushed = false;
};

EyedropperCursor& eyedropper()
{
    static EyedropperCursor state;
    return state;
}

// The image is drawn at two pixels per point; the hot spot is its bottom-left pixel.
std::optional<QCursor> loadEyedropperCursor()
{
    QImage image(kEyedropperImage);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(2.0);
    const QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The hot spot is given in points, not pixels: an image 64 pixels high is 32 points high, and
    // its hot spot lies at y = 31.
    return QCursor(pixmap, 0, int(image.height() / 2.0) - 1);
}

}

void X11ApplicationHelpers::configureTrayAutosaveName(const QString& name)
{
    if (name.isEmpty())
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("Tray icons keep no autosave name on this desktop; \"%1\" not applied").arg(name));
}

void X11ApplicationHelpers::setStatusItemTemplate(bool isTemplate)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Tray icons have no template rendering on this desktop (requested %1)")
                              .arg(isTemplate ? QStringLiteral("on") : QStringLiteral("off")));
}

void X11ApplicationHelpers::keepMenuItemImagesVisible()
{
}

void X11ApplicationHelpers::beginLatencyCriticalActivity()
{
    // Callers may repeat this call; only the first one writes to the log.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    KLOG_INFO(kCategory, QStringLiteral("No app suspension on this desktop; no activity assertion needed"));
}

void X11ApplicationHelpers::installAppReopenHandler(QObject* receiver)
{
    reopenReceiver() = receiver;
}

void X11ApplicationHelpers::handleAppReopen(bool hasVisibleWindows)
{
    KLOG_DEBUG(kCategory, QStringLiteral("App icon reopen (hasVisibleWindows=%1)")
                              .arg(hasVisibleWindows ? QStringLiteral("true") : QStringLiteral("false")));
    // The call is queued, so it runs from the receiver's event loop after this function has
    // returned. The receiver must offer appIconActivated as a slot or invokable method.
    if (QObject* receiver = reopenReceiver())
        QMetaObject::invokeMethod(receiver, "appIconActivated", Qt::QueuedConnection);
}

void X11ApplicationHelpers::installHoldToQuit(QObject* target)
{
    static QPointer<HoldToQuitGesture> gesture;
    // There is one gesture, owned by the application. Later calls only give it a new target, since
    // a second filter would see each key event too.
    if (gesture == nullptr && qGuiApp != nullptr) {
        gesture = new HoldToQuitGesture(qGuiApp);
        qGuiApp->installEventFilter(gesture);
        KLOG_INFO(kCategory, QStringLiteral("Installed hold-to-quit gesture (Super+Q)"));
    }
    if (gesture)
        gesture->setTarget(target);
}

void X11ApplicationHelpers::setEyedropperCursor(QWindow* window, bool on)
{
    Q_UNUSED(window)
    EyedropperCursor& state = eyedropper();
    if (on) {
        // After a failed load the cursor stays empty, so the next request tries again.
        if (!state.cursor)
            state.cursor = loadEyedropperCursor();
        // Qt stacks override cursors. Pushing once, however often "on" is requested, lets a single
        // restore take the eyedropper away.
        if (state.cursor && !state.pushed) {
            QGuiApplication::setOverrideCursor(*state.cursor);
            state.pushed = true;
        }
    } else if (state.pushed) {
        QGuiApplication::restoreOverrideCursor();
        state.pushed = false;
    }
}

void X11ApplicationHelpers::reapplyEyedropperCursor()
{
    const EyedropperCursor& state = eyedropper();
    // Replaces the top of the stack instead of pushing, so the one restore still matches.
    if (state.cursor && state.pushed)
        QGuiApplication::changeOverrideCursor(*state.cursor);
}
