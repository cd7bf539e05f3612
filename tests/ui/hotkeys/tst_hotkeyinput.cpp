#include "animationclockcontrol.h"
#include "crossplatformmanager.h"
#include "globalhotkey.h"
#include "otherclientwindow.h"
#include "quicktestsetup.h"
#include "uitestsupport.h"
#include "x11testsupport.h"

#include <QDeadlineTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QTest>
#include <QWindow>
#include <QtQuickTest>

#include <memory>

// The keyboard as the hotkey field meets it on a real X server: keys from xdotool, a second client that
// holds a combination or takes the focus, a global hotkey of the program, and the stepping clock.
class KeyboardProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    using AnimationClockControl::AnimationClockControl;

    void setPlatform(CrossPlatformManager* platform) { m_platform = platform; }

    Q_INVOKABLE bool send(const QStringList& arguments) { return xdotool(arguments); }

    Q_INVOKABLE bool recording() const { return m_platform->isKeyRecording(); }

    // Another client grabs the combination before the field records.
    Q_INVOKABLE bool holdCombination(const QString& modifiers, const QString& keysym)
    {
        m_holder = X11TestSupport::startGrabbingClient(modifiers, keysym);
        return m_holder != nullptr;
    }

    Q_INVOKABLE void releaseCombination() { X11TestSupport::stopGrabbingClient(m_holder); }

    // Makes the window the active one and waits until it is.
    Q_INVOKABLE bool activate(QWindow* window)
    {
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }

    // Activates a second window of the program through the window manager, as the user switching would.
    Q_INVOKABLE bool activateSecondWindow()
    {
        if (!m_second) {
            m_second = std::make_unique<QRasterWindow>();
            m_second->setGeometry(420, 300, 120, 80);
        }
        return X11TestSupport::showAndActivate(m_second.get());
    }

    // Whether a client of its own that takes the focus receives a key press: it does not while the program
    // still holds the keyboard. The test window gets the focus back afterwards.
    Q_INVOKABLE bool keyboardIsFree(QWindow* window)
    {
        bool received = false;
        {
            OtherClientWindow other(QRect(300, 0, 60, 60));
            // The focus can take a moment to settle on a window just mapped: it is taken again per try.
            const QDeadlineTimer deadline(3000);
            while (!received && !deadline.hasExpired()) {
                other.takeFocus();
                if (!X11TestSupport::pressKeys(QStringLiteral("b")))
                    return false;
                QTest::qWait(100);
                received = other.keys() > 0;
            }
        }
        return activate(window) && received;
    }

    // Whether some client holds the keyboard: a second client's own grab is then refused.
    Q_INVOKABLE bool keyboardGrabbed()
    {
        const XcbConnection connection;
        const XcbReply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
            connection.get(),
            xcb_grab_keyboard(connection.get(), 0, connection.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr));
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_keyboard(connection.get(), XCB_CURRENT_TIME);
        xcb_flush(connection.get());
        return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    }

    // A global hotkey of the program, as another row's registration holds it.
    Q_INVOKABLE bool registerHotkey(const QString& combination)
    {
        m_hotkey = std::make_unique<GlobalHotkey>(QKeySequence(combination), true);
        m_activations = 0;
        connect(m_hotkey.get(), &GlobalHotkey::activated, this, [this] { ++m_activations; });
        return m_hotkey->isRegistered();
    }

    Q_INVOKABLE int hotkeyActivations() const { return m_activations; }

    Q_INVOKABLE void unregisterHotkey() { m_hotkey.reset(); }

    // Lets go of everything that needs the display, before the application goes.
    void release()
    {
        unregisterHotkey();
        releaseCombination();
        releaseAnimationClock();
        m_second.reset();
    }

private:
    CrossPlatformManager* m_platform = nullptr;
    std::unique_ptr<QProcess> m_holder;
    std::unique_ptr<QRasterWindow> m_second;
    std::unique_ptr<GlobalHotkey> m_hotkey;
    int m_activations = 0;
};

// A private settings folder, the UI modules from the resources, the real platform facade as
// platformManager and the keyboard probe.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override
    {
        m_probe.release();
        m_platform.reset();
    }

    void prepare() override
    {
        m_platform = std::make_unique<CrossPlatformManager>();
        m_probe.setPlatform(m_platform.get());
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), m_platform.get());
        engine->rootContext()->setContextProperty(QStringLiteral("keyboard"), &m_probe);
    }

private:
    std::unique_ptr<CrossPlatformManager> m_platform;
    KeyboardProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(hotkeyinput, Setup)
#include "tst_hotkeyinput.moc"
