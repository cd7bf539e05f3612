#include "annotationfactory.h"
#include "capturemodel.h"
#include "colourwindow.h"
#include "document.h"
#include "documentmanager.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 230 && qGreen(pixel) < 25 && qBlue(pixel) < 25;
}

using X11TestSupport::commandOutput;

// The size of each managed window whose title holds the text, as the window manager lists them.
QList<QSize> windowSizes(const QString& title)
{
    QList<QSize> sizes;
    const QStringList lines = commandOutput(QStringLiteral("wmctrl"), {QStringLiteral("-lG")}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 7 && fields.mid(6).join(QLatin1Char(' ')).contains(title))
            sizes.append(QSize(fields.at(4).toInt(), fields.at(5).toInt()));
    }
    return sizes;
}

// The size of the window the window manager has made active, as it lists it.
QSize activeWindowSize()
{
    bool ok = false;
    const qulonglong active = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong(&ok);
    if (!ok)
        return {};
    const QStringList lines = commandOutput(QStringLiteral("wmctrl"), {QStringLiteral("-lG")}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields.at(0).toULongLong(nullptr, 16) == active)
            return QSize(fields.at(4).toInt(), fields.at(5).toInt());
    }
    return {};
}

const QString kOverlayTitle = QStringLiteral("__kestrelio_capture__");

// The name of the top-level window a click at the pointer would reach.
QString windowNameUnderPointer()
{
    return commandOutput(QStringLiteral("xdotool"),
                         {QStringLiteral("getwindowname"), QString::number(X11TestSupport::windowUnderPointer())});
}

}

// The real program captured by its hotkeys: started on Xvfb with openbox and seeded settings, the hotkeys
// pressed through the X test extension, the saved document read back from the save folder.
class TestCaptureByHotkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        m_red = std::make_unique<ColourWindow>(QRect(100, 100, 400, 300), Qt::red, Qt::FramelessWindowHint);
        m_red->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_red.get()));
        QTest::qWait(200);
    }

    void screenHotkeySavesTheCapture_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("preview") << "preview";
        QTest::newRow("edit") << "edit";
        QTest::newRow("copy") << "copy";
    }

    void screenHotkeySavesTheCapture()
    {
        QFETCH(QString, mode);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), folder},
                      {QStringLiteral("capture/afterCaptureMode"), mode}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
                 qPrintable(program.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions"), 20000),
                 qPrintable(program.output()));
        QVERIFY(windowSizes(QStringLiteral("PreviewFolder")).isEmpty());
        // Uncovered again after the last row's editor, the red window repaints once events are handled.
        m_red->raise();
        m_red->update();
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));

        const QRegularExpression created(QStringLiteral("Document path set at creation: (%1/[^/\\n]+\\.kescapture)\\n")
                                             .arg(QRegularExpression::escape(folder)));
        QVERIFY2(program.waitForOutput(QStringLiteral("Document path set at creation: ")), qPrintable(program.output()));
        QTRY_VERIFY_WITH_TIMEOUT(created.match(program.output()).hasMatch(), 5000);
        const QString path = created.match(program.output()).captured(1);
        QVERIFY2(program.waitForOutput(QStringLiteral("performing initial save")), qPrintable(program.output()));
        QVERIFY(program.output().indexOf(QStringLiteral("performing initial save"))
                > program.output().indexOf(QStringLiteral("Document path set at creation: ")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path}), 0);
        {
            DocumentManager reader(nullptr);
            Document* loaded = reader.loadDocument(path);
            QVERIFY(loaded && loaded->captureModel());
            QCOMPARE(loaded->captureModel()->frameCount(), 1);
            const QImage frame = loaded->captureModel()->getCurrentFrameImage();
            QCOMPARE(frame.size(), QSize(1920, 1080));
            QVERIFY2(isRed(frame.pixel(300, 250)), qPrintable(QColor(frame.pixel(300, 250)).name()));
        }

        const QString title = QFileInfo(path).completeBaseName();
        if (mode == QLatin1String("preview")) {
            QTRY_VERIFY_WITH_TIMEOUT(!windowSizes(QStringLiteral("PreviewFolder")).isEmpty(), 10000);
            QVERIFY2(program.waitForOutput(QStringLiteral("Auto-closing saved document: %1").arg(title)),
                     qPrintable(program.output()));
        } else if (mode == QLatin1String("edit")) {
            QVERIFY2(program.waitForOutput(
                         QStringLiteral("Setting window size: 1728x972 (desired: 2496x1404, max: 1728x972)")),
                     qPrintable(program.output()));
            QTRY_VERIFY_WITH_TIMEOUT(windowSizes(QString()).contains(QSize(1728, 972)), 10000);
        } else {
            QImage served;
            QElapsedTimer timer;
            timer.start();
            while (served.isNull() && timer.elapsed() < 10000) {
                const QByteArray png = X11TestSupport::commandBytes(
                    QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("image/png"), QStringLiteral("-o")});
                served = QImage::fromData(png, "PNG");
                if (served.isNull())
                    QTest::qWait(100);
            }
            QCOMPARE(served.size(), QSize(1920, 1080));
            QVERIFY(isRed(served.pixel(300, 250)));
        }

        // The saved file handed to the running program by a second launch opens in its editor.
        const qsizetype before = program.output().size();
        ProgramRun second;
        second.environment() = program.environment();
        second.start({path});
        QVERIFY2(second.waitForExit(10000), qPrintable(second.output()));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        const auto loggedSince = [&](const QString& line) {
            return program.waitForOutput(line) && program.output().indexOf(line, before) >= 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(loggedSince(QStringLiteral("Received file path via IPC: \"%1\"").arg(path)),
                                  qPrintable(program.output().mid(before)), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(loggedSince(QStringLiteral("Showing editor for document: %1 (1920x1080)").arg(title)),
                                  qPrintable(program.output().mid(before)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(windowSizes(QString()).contains(QSize(1728, 972)), 10000);

        // Holding Super+Q for 2 s in that editor quits. Keys go to the active window: wait until it is the editor.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowSize(), QSize(1728, 972), 10000);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("super+q")}));
        QTest::qWait(2000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("q")}));
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
        QVERIFY2(program.waitForExit(15000), qPrintable(program.output().mid(before)));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }

    // The region row keyed to a text with the program's own key name (Qt calls the key PgDown).
    void regionHotkeyWithPageDownOpensTheOverlay()
    {
        ProgramRun program;
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), program.path(QStringLiteral("captures"))},
                      {QStringLiteral("capture/hotkey"), QStringLiteral("Meta+Shift+PageDown")}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [regionCapture] registered: Meta+Shift+PageDown")),
                 qPrintable(program.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions"), 20000),
                 qPrintable(program.output()));
        // Until the overlay opens, a click over the red window reaches the red window.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250")}));
        QVERIFY(windowNameUnderPointer() != kOverlayTitle);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+Next")}));
        QVERIFY2(program.waitForOutput(QStringLiteral("Starting capture session with mode 0")), qPrintable(program.output()));
        QTRY_COMPARE_WITH_TIMEOUT(windowNameUnderPointer(), kOverlayTitle, 10000);
    }

private:
    std::unique_ptr<ColourWindow> m_red;
};

QTEST_MAIN(TestCaptureByHotkey)

#include "tst_capturebyhotkey.moc"
