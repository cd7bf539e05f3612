// The settings window's Shortcuts page on an Xvfb server of 1920x1080 with openbox that the benchmark starts
// itself: the real settings window beside the hotkey wiring with the 13 default hotkeys registered. Per
// window, made fresh 20 times: the first switch from the General page to the Shortcuts page, from the request
// to the first frame swapped with the page shown, then a switch back to it once it is built. The floor, in the
// same run: the same window whose Shortcuts slot holds a page of 13 form rows with one text field each.
#include "captureinitializer.h"
#include "crossplatformmanager.h"
#include "globalhotkeywiring.h"
#include "hotkeydef.h"
#include "hotkeyregistrationstatus.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRuns = 20;

// Answers the Shortcuts page's one question to the recognition service.
class AvailableOcrService : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE bool isAvailable() const { return true; }
};

const QByteArray kFloorPage = R"(
import QtQuick
import QtQuick.Layouts
import com.orvendale.components

SettingsTab {
    Repeater {
        model: 13

        FormRow {
            required property int index

            Layout.fillWidth: true
            label: "Row " + index

            ThemedTextField {
                Layout.preferredWidth: Theme.s(156)
                text: "Meta+Shift+" + index
            }
        }
    }
}
)";

struct Switches
{
    QList<double> firstMs;
    QList<double> builtMs;
};

// The time from setting the page to the first frame swapped after it.
double switchTo(QQuickWindow* window, const QString& tabId)
{
    QElapsedTimer clock;
    clock.start();
    window->setProperty("currentTabId", tabId);
    QuickBench::waitForFrame(window);
    return double(clock.nsecsElapsed()) / 1e6;
}

// One fresh settings window, with the floor's page in the Shortcuts slot when `floorPage` is set.
bool measureWindow(QQmlEngine& engine, QQmlComponent* floorPage, Switches& switches)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/Settings.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window == nullptr) {
        std::fprintf(stderr, "settings window: %s\n", qPrintable(component.errorString()));
        return false;
    }
    if (floorPage != nullptr)
        window->findChild<QObject*>(QStringLiteral("shortcutsPage"))->setProperty("sourceComponent",
                                                                                   QVariant::fromValue(floorPage));
    window->show();
    if (!QTest::qWaitForWindowExposed(window, 30000))
        return false;
    QuickBench::settle(window, 10);
    switches.firstMs.append(switchTo(window, QStringLiteral("shortcuts")));
    QuickBench::settle(window, 20);
    switchTo(window, QStringLiteral("general"));
    QuickBench::settle(window, 20);
    switches.builtMs.append(switchTo(window, QStringLiteral("shortcuts")));
    QuickBench::settle(window, 20);
    window->hide();
    return true;
}

void report(QTextStream& out, const Switches& page, const Switches& floor)
{
    const QuickBench::Stats first = QuickBench::statsOf(page.firstMs);
    const QuickBench::Stats built = QuickBench::statsOf(page.builtMs);
    const QuickBench::Stats floorFirst = QuickBench::statsOf(floor.firstMs);
    const QuickBench::Stats floorBuilt = QuickBench::statsOf(floor.builtMs);
    out << QStringLiteral("  first switch:    median %1 ms, p95 %2 ms; floor median %3 ms, p95 %4 ms; %5x (goal 2.5x)\n")
               .arg(first.median, 0, 'f', 2).arg(first.p95, 0, 'f', 2)
               .arg(floorFirst.median, 0, 'f', 2).arg(floorFirst.p95, 0, 'f', 2)
               .arg(first.median / floorFirst.median, 0, 'f', 2);
    out << QStringLiteral("  to a built page: median %1 ms, p95 %2 ms; floor median %3 ms, p95 %4 ms; %5x (goal 1.2x)\n")
               .arg(built.median, 0, 'f', 2).arg(built.p95, 0, 'f', 2)
               .arg(floorBuilt.median, 0, 'f', 2).arg(floorBuilt.p95, 0, 'f', 2)
               .arg(built.median / floorBuilt.median, 0, 'f', 2);
}

}

int main(int argc, char** argv)
{
    ManagedDisplay display;
    if (!display.start())
        return 1;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QuickBench::useSurfaceWithoutVsync();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));

    SettingsManager* settings = SettingsManager::instance();
    CrossPlatformManager platform;
    HotkeyRegistrationStatus status;
    CaptureInitializer initializer;
    WindowManager windows;
    AvailableOcrService ocr;
    QObject shortcutOwner;
    GlobalHotkeyWiring::Services services;
    services.settings = settings;
    services.platform = &platform;
    services.status = &status;
    services.shortcutOwner = &shortcutOwner;
    GlobalHotkeyWiring wiring(services);
    wiring.registerGlobalHotkeys(GlobalHotkeyWiring::actionTable(&initializer, &windows));
    wiring.connectChangeHandlers();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    windows.setPlatformManager(&platform);
    windows.setEngine(&engine);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("windowManager"), &windows);
    context->setContextProperty(QStringLiteral("platformManager"), &platform);
    context->setContextProperty(QStringLiteral("hotkeyStatus"), &status);
    context->setContextProperty(QStringLiteral("ocrService"), &ocr);
    context->setContextProperty(QStringLiteral("isDebugBuild"), false);

    QQmlComponent floorPage(&engine);
    floorPage.setData(kFloorPage, QUrl(QStringLiteral("qrc:/bench/FloorPage.qml")));
    if (!floorPage.isReady()) {
        std::fprintf(stderr, "floor page: %s\n", qPrintable(floorPage.errorString()));
        return 1;
    }

    Switches page;
    Switches floor;
    for (int run = 0; run < kRuns; ++run) {
        if (!measureWindow(engine, nullptr, page) || !measureWindow(engine, &floorPage, floor))
            return 1;
    }

    QTextStream out(stdout);
    out << QStringLiteral("Shortcuts page of the settings window on %1, %2 fresh windows, the %3 default hotkeys wired; "
                          "floor: a page of 13 form rows with a text field each\n")
               .arg(QString::fromLatin1(display.name())).arg(kRuns).arg(allHotkeys().size());
    report(out, page, floor);
    return 0;
}

#include "bench_settingsshortcuts.moc"
