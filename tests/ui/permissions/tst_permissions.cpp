/*
 * Runs the permissions QML tests with a real window manager whose permission answers come from a
 * script. Setup creates the fixture in prepare(), and expose() then publishes it, the log probe,
 * the window manager and the platform facade to QML. A test sets the answers, shows its window
 * through the fixture, and reads the counts of requests, openings and dismissals. Two facades
 * exist side by side, and only the one QML sees under the name platformManager can be switched.
 */
#include "animationclockcontrol.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "logprobe.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformtextdetector.h"
#include "quicktestsetup.h"
#include "scriptedpermissions.h"
#include "uisurfaceformat.h"
#include "windowmanager.h"
#include "x11/x11permissionmanager.h"

#include <QColor>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The permissions window's surroundings as the shell wires them: the real window manager, a platform facade
// on scripted permissions (or on the X11 backend, which holds both), the stepping animation clock and the
// program's log lines.
class PermissionsFixture : public AnimationClockControl
{
    Q_OBJECT

public:
    // Building the scripted facade also fills m_permissions, which the scripting and counting
    // methods below dereference without a check.
    PermissionsFixture()
        : m_scripted(scriptedObjects())
        , m_x11(x11Objects())
    {
        Logger::s_logLevel = Logger::Debug;
        m_manager.setPlatformManager(&m_scripted);
        m_manager.setPermissionsWindowSupported(true);
        connect(&m_manager, &WindowManager::permissionsDismissed, this, [this] { ++m_dismissals; });
    }

    void expose(QQmlEngine* engine)
    {
        m_engine = engine;
        // scriptedPlatform() returns this parentless object from an invokable, which would
        // otherwise let the QML engine take ownership and garbage-collect it, although it is a
        // member of the fixture.
        QQmlEngine::setObjectOwnership(&m_scripted, QQmlEngine::CppOwnership);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("logs"), &m_logs);
        context->setContextProperty(QStringLiteral("windowManager"), &m_manager);
        context->setContextProperty(QStringLiteral("platformManager"), &m_scripted);
    }

    // For windows made from now on: the facade on the X11 backend, or back on the scripted one.
    Q_INVOKABLE void useX11Backend(bool x11)
    {
        // Needs expose() to have stored the engine. Only the context property changes; the window
        // manager keeps the scripted facade it got in the constructor.
        m_engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), x11 ? &m_x11 : &m_scripted);
    }
    Q_INVOKABLE QObject* scriptedPlatform() { return &m_scripted; }

    // What the scripted permission manager answers from now on; nothing is announced.
    Q_INVOKABLE void scriptPermissions(bool screenRecording, bool accessibility)
    {
        m_permissions->screenRecording = screenRecording ? Granted : Denied;
        m_permissions->accessibility = accessibility ? Granted : Denied;
    }
    Q_INVOKABLE int screenRecordingRequests() const { return m_permissions->screenRecordingRequests; }
    Q_INVOKABLE int extensionsOpenings() const { return m_permissions->extensionsOpenings; }
    Q_INVOKABLE int dismissals() const { return m_dismissals; }
    Q_INVOKABLE void resetCounts()
    {
        m_permissions->screenRecordingRequests = 0;
        m_permissions->extensionsOpenings = 0;
        m_dismissals = 0;
    }

    // The window as the window manager shows it, asked to focus a permission.
    Q_INVOKABLE void showPermissions(QObject* window, const QString& focusKey)
    {
        // The root is registered first, so that the manager has this window when it is told to
        // show it.
        m_manager.setWindowRoot(WindowManager::WindowType::Permissions, window);
        m_manager.showPermissionsWindow(focusKey);
    }
    // Clears the registered root, so the manager is not left holding a window that a test then
    // destroys.
    Q_INVOKABLE void forgetWindow() { m_manager.setWindowRoot(WindowManager::WindowType::Permissions, nullptr); }

    // A variant without an image gives a null QImage, and a point outside the image gives an
    // invalid colour.
    Q_INVOKABLE QColor pixel(const QVariant& image, int x, int y) const { return image.value<QImage>().pixelColor(x, y); }

private:
    // Keeps a plain pointer to the permissions before ownership moves into the returned objects,
    // so the fixture can go on scripting them. It writes a member, so unlike x11Objects() it
    // cannot be static.
    CrossPlatformManager::PlatformObjects scriptedObjects()
    {
        CrossPlatformManager::PlatformObjects objects;
        auto permissions = std::make_unique<ScriptedPermissions>();
        m_permissions = permissions.get();
        objects.permissionManager = std::move(permissions);
        return objects;
    }

    static CrossPlatformManager::PlatformObjects x11Objects()
    {
        CrossPlatformManager::PlatformObjects objects;
        objects.permissionManager = std::make_unique<X11PermissionManager>();
        return objects;
    }

    QQmlEngine* m_engine = nullptr;
    // Must stay declared before m_scripted: scriptedObjects() sets it while m_scripted is being
    // initialised, and a later declaration would let the null initialiser overwrite the pointer.
    ScriptedPermissions* m_permissions = nullptr;
    CrossPlatformManager m_scripted;
    CrossPlatformManager m_x11;
    WindowManager m_manager;
    LogProbe m_logs;
    int m_dismissals = 0;
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        // The default surface format only affects windows created after it is set, so it comes
        // first.
        applyUiSurfaceFormat();
        m_fixture = std::make_unique<PermissionsFixture>();
    }
    void expose(QQmlEngine* engine) override { m_fixture->expose(engine); }
    void finish() override { m_fixture.reset(); }

private:
    std::unique_ptr<PermissionsFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(permissions, Setup)
#include "tst_permissions.moc"
