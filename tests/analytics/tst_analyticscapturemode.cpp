/*
 * Checks the text that AnalyticsCaptureMode::text() gives for a capture mode under different
 * events. Each data row holds a mode, the text expected for CaptureStarted and the text expected
 * for other events; modeText() runs once per row and compares both.
 */
#include "analyticscapturemode.h"
#include "analyticsevents.h"

#include <QTest>

using Mode = EditorTypes::CaptureMode;

class TestAnalyticsCaptureMode : public QObject
{
    Q_OBJECT

private slots:
    void modeText_data()
    {
        // The mode travels as an int, so the enum needs no meta-type and a row can hold a number
        // outside it.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("elsewhere");
        const auto row = [](const char* tag, Mode mode, const char* started, const char* elsewhere) {
            QTest::newRow(tag) << int(mode) << QString::fromLatin1(started) << QString::fromLatin1(elsewhere);
        };
        row("Region", Mode::Region, "region", "region");
        row("Window", Mode::Window, "window", "window");
        row("Screen", Mode::Screen, "screen", "screen");
        row("CompositeScreen", Mode::CompositeScreen, "composite", "composite");
        row("OcrRegion", Mode::OcrRegion, "ocr", "ocr");
        row("DelayedRegion", Mode::DelayedRegion, "delayed_region", "delayed_region");
        row("DelayedScreen", Mode::DelayedScreen, "delayed_screen", "delayed_screen");
        row("DelayedWindow", Mode::DelayedWindow, "delayed_window", "delayed_window");
        row("ScrollingRegion", Mode::ScrollingRegion, "scrolling_region", "scrolling_region");
        // The one row whose two texts differ: "frozen_region" at the start, "unknown" for the
        // other events.
        row("FrozenRegion", Mode::FrozenRegion, "frozen_region", "unknown");
        row("ScanCodes", Mode::ScanCodes, "scan_codes", "scan_codes");
        // Numbers that name no mode must give "unknown" rather than fail.
        row("past the last mode", Mode(11), "unknown", "unknown");
        row("negative", Mode(-1), "unknown", "unknown");
    }

    // One mode text for every event, except that only the start of a capture names a frozen region.
    void modeText()
    {
        QFETCH(int, mode);
        QFETCH(QString, started);
        QFETCH(QString, elsewhere);
        const auto captureMode = Mode(mode);
        QCOMPARE(AnalyticsCaptureMode::text(captureMode, AnalyticsEvents::CaptureStarted), started);
        // Two later events and a null name stand for everything but the start.
        for (const QString& event : {AnalyticsEvents::CaptureCompleted, AnalyticsEvents::CaptureCancelled, QString()})
            QCOMPARE(AnalyticsCaptureMode::text(captureMode, event), elsewhere);
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsCaptureMode)
#include "tst_analyticscapturemode.moc"
