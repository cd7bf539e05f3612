#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "ocrrunrecorder.h"
#include "ocrservice.h"
#include "platformfactory.h"
#include "platformtextdetector.h"
#include "privatefoldersmain.h"
#include "scriptedtextdetector.h"
#include "settingsmanager.h"
#include "textimage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QThread>

#include <algorithm>
#include <thread>

namespace {

const QString kSentinel = QStringLiteral("clipboard before the run");

using Lines = QList<TextLineRegion>;

QString clipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QVariantMap strings(std::initializer_list<std::pair<QString, QString>> pairs)
{
    QVariantMap map;
    for (const auto& [key, value] : pairs)
        map.insert(key, value);
    return map;
}

// A capture model with one 400 x 300 frame on disk.
struct FrameModel
{
    FrameModel()
    {
        const QString folder = model.ensureTempFramesDir();
        FrameData frame;
        frame.size = QSize(400, 300);
        frame.diskIndex = 0;
        if (!whiteImage(400, 300).save(folder + QStringLiteral("/0.png")))
            qFatal("Cannot write the frame file");
        model.setMultiFrameCapture({frame});
    }

    CaptureModel model;
};

// An OCR service over a scripted detector, with the editor hand-off off.
struct ScriptedService
{
    explicit ScriptedService(SettingsManager* settingsStore, Lines lines = {})
        : detector(new ScriptedTextDetector(std::move(lines)))
        , facade(facadeWithDetector(std::unique_ptr<PlatformTextDetector>(detector)))
        , service(facade.get(), settingsStore)
        , recorder(&service)
    {
    }

    ScriptedTextDetector* detector;
    std::unique_ptr<CrossPlatformManager> facade;
    OcrService service;
    OcrRunRecorder recorder;
};

}

class TestOcrService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(loadTextFont());
        m_settings.setOcrOpenEditorAfterCopy(false);
        m_settings.setOcrRemoveLineBreaks(false);
    }

    void init() { QGuiApplication::clipboard()->setText(kSentinel); }

    void cleanup()
    {
        m_settings.setOcrRemoveLineBreaks(false);
        QVERIFY(CaptureModel::waitForBackgroundWork());
    }

    void renderedLinesAreCopiedAndReported()
    {
        auto facade = facadeWithDetector(PlatformFactory::createTextDetector());
        QVERIFY(facade->isTextDetectionAvailable());
        OcrService service(facade.get(), &m_settings);
        OcrRunRecorder recorder(&service);
        QVERIFY(service.isAvailable());

        service.performOcr(renderTextLines({QStringLiteral("first line"), QStringLiteral("second line")}),
                           QStringLiteral("editor_artboard"));
        QVERIFY(service.isBusy());
        QVERIFY(recorder.waitForOutcome());

        QCOMPARE(clipboardText(), QStringLiteral("first line\nsecond line"));
        QCOMPARE(recorder.order, QStringList({QStringLiteral("busy"), QStringLiteral("started"), QStringLiteral("busy"),
                                              QStringLiteral("analytics"), QStringLiteral("completed")}));
        QCOMPARE(recorder.startedLabels, QStringList{QStringLiteral("editor_artboard")});
        QCOMPARE(recorder.outcomes.first().lineCount, 2);
        QCOMPARE(recorder.outcomes.first().charCount, 22);
        QCOMPARE(recorder.outcomes.first().sourceLabel, QStringLiteral("editor_artboard"));
        QCOMPARE(recorder.analyticsNames, QStringList{QStringLiteral("text_detection_used")});
        const QVariantMap event = recorder.analytics.first();
        QCOMPARE(event, strings({{QStringLiteral("outcome"), QStringLiteral("success")},
                                 {QStringLiteral("lines_found"), QStringLiteral("2")},
                                 {QStringLiteral("chars_found"), QStringLiteral("22")},
                                 {QStringLiteral("ocr_source"), QStringLiteral("full_image")},
                                 {QStringLiteral("editor_launched"), QStringLiteral("false")}}));
        for (const QVariant& value : event)
            QCOMPARE(value.typeId(), QMetaType::QString);
        QVERIFY(!service.isBusy());
    }

    void imageRefusals_data()
    {
        QTest::addColumn<bool>("withDetector");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("warning");

        const QString unavailable = QStringLiteral("OCR is not available on this system.");
        const QString empty = QStringLiteral("Nothing to read — the selected region is empty.");
        const QString unavailableLog = QStringLiteral("OCR unavailable on this system");
        const QString emptyLog = QStringLiteral("OCR called with empty or undersized image");
        QTest::newRow("facade without a detector") << false << whiteImage(50, 50) << QStringLiteral("unavailable")
                                                   << unavailable << unavailableLog;
        QTest::newRow("unavailable before empty") << false << QImage() << QStringLiteral("unavailable") << unavailable
                                                  << unavailableLog;
        QTest::newRow("null image") << true << QImage() << QStringLiteral("empty_image") << empty << emptyLog;
        QTest::newRow("1x1") << true << whiteImage(1, 1) << QStringLiteral("empty_image") << empty << emptyLog;
        QTest::newRow("1 pixel wide") << true << whiteImage(1, 200) << QStringLiteral("empty_image") << empty << emptyLog;
        QTest::newRow("1 pixel high") << true << whiteImage(200, 1) << QStringLiteral("empty_image") << empty << emptyLog;
    }

    void imageRefusals()
    {
        QFETCH(bool, withDetector);
        QFETCH(QImage, image);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        QFETCH(QString, warning);

        ScriptedTextDetector* detector = withDetector ? new ScriptedTextDetector : nullptr;
        auto facade = facadeWithDetector(std::unique_ptr<PlatformTextDetector>(detector));
        OcrService service(facade.get(), &m_settings);
        OcrRunRecorder recorder(&service);
        QCOMPARE(service.isAvailable(), withDetector);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[WARN \\] \\[OcrService\\] %1$")
                                                                  .arg(QRegularExpression::escape(warning))));
        service.performOcr(image, QStringLiteral("label"));

        QCOMPARE(recorder.order, QStringList({QStringLiteral("analytics"), QStringLiteral("failed")}));
        QCOMPARE(recorder.outcomes.first().message, message);
        QCOMPARE(recorder.outcomes.first().sourceLabel, QStringLiteral("label"));
        QCOMPARE(recorder.analytics.first(), strings({{QStringLiteral("outcome"), QStringLiteral("failed")},
                                                      {QStringLiteral("reason"), reason},
                                                      {QStringLiteral("ocr_source"), QStringLiteral("full_image")}}));
        QVERIFY(!service.isBusy());
        QCOMPARE(clipboardText(), kSentinel);
        if (withDetector) {
            QTest::qWait(50);
            QCOMPARE(detector->calls(), 0);
        }
    }

    void serviceWithoutFacadeIsUnavailable()
    {
        OcrService service(nullptr, &m_settings);
        OcrRunRecorder recorder(&service);
        QVERIFY(!service.isAvailable());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OCR unavailable on this system$")));
        service.performOcr(whiteImage(50, 50));
        QCOMPARE(recorder.analytics.first().value(QStringLiteral("reason")), QVariant(QStringLiteral("unavailable")));
    }

    void smallestImageIsAccepted()
    {
        ScriptedService scripted(&m_settings, {textLine(0, 0, 2, 2, QStringLiteral("x"))});
        scripted.service.performOcr(whiteImage(2, 2), QStringLiteral("tiny"));
        QVERIFY(scripted.recorder.waitForOutcome());
        QCOMPARE(scripted.recorder.outcomes.first().signal, QStringLiteral("completed"));
        QCOMPARE(scripted.detector->lastImageSize(), QSize(2, 2));
        QVERIFY(scripted.detector->lastAccurate());
    }

    void regionRefusals_data()
    {
        QTest::addColumn<bool>("withModel");
        QTest::addColumn<int>("frameIndex");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");

        const QString noFrame = QStringLiteral("OCR could not load the current frame.");
        QTest::newRow("no model") << false << 0 << QRect(0, 0, 50, 50) << QStringLiteral("null_model") << noFrame;
        QTest::newRow("1 pixel wide") << true << 0 << QRect(10, 10, 1, 50) << QStringLiteral("tiny_region")
                                      << QStringLiteral("The selected region is too small.");
        QTest::newRow("1 pixel high, frame not read") << true << 9 << QRect(10, 10, 50, 1) << QStringLiteral("tiny_region")
                                                      << QStringLiteral("The selected region is too small.");
        QTest::newRow("frame out of range") << true << 9 << QRect(0, 0, 50, 50) << QStringLiteral("null_frame") << noFrame;
        QTest::newRow("negative frame") << true << -1 << QRect(0, 0, 50, 50) << QStringLiteral("null_frame") << noFrame;
        QTest::newRow("entirely right of the frame") << true << 0 << QRect(400, 0, 50, 50)
                                                     << QStringLiteral("outside_bounds")
                                                     << QStringLiteral("The selected region is outside the image.");
        QTest::newRow("entirely above the frame") << true << 0 << QRect(10, -60, 50, 50) << QStringLiteral("outside_bounds")
                                                  << QStringLiteral("The selected region is outside the image.");
    }

    void regionRefusals()
    {
        QFETCH(bool, withModel);
        QFETCH(int, frameIndex);
        QFETCH(QRect, rect);
        QFETCH(QString, reason);
        QFETCH(QString, message);

        FrameModel frame;
        ScriptedService scripted(&m_settings);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\[OcrService\\]")));
        scripted.service.performOcrOnFrameRegion(withModel ? &frame.model : nullptr, frameIndex, rect,
                                                 QStringLiteral("editor_artboard"));

        QCOMPARE(scripted.recorder.order, QStringList({QStringLiteral("analytics"), QStringLiteral("failed")}));
        QCOMPARE(scripted.recorder.outcomes.first().message, message);
        QCOMPARE(scripted.recorder.outcomes.first().sourceLabel, QStringLiteral("editor_artboard"));
        QCOMPARE(scripted.recorder.analytics.first(), strings({{QStringLiteral("outcome"), QStringLiteral("failed")},
                                                               {QStringLiteral("reason"), reason},
                                                               {QStringLiteral("ocr_source"), QStringLiteral("region")}}));
        QVERIFY(!scripted.service.isBusy());
        QCOMPARE(scripted.detector->calls(), 0);
    }

    void regionIsClippedToTheFrame_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QSize>("recognised");
        QTest::newRow("inside") << QRect(10, 20, 100, 50) << QSize(100, 50);
        QTest::newRow("over the bottom-right corner") << QRect(350, 280, 100, 100) << QSize(50, 20);
        QTest::newRow("over the top-left corner") << QRect(-30, -40, 60, 60) << QSize(30, 20);
        QTest::newRow("larger than the frame") << QRect(-10, -10, 1000, 1000) << QSize(400, 300);
    }

    void regionIsClippedToTheFrame()
    {
        QFETCH(QRect, rect);
        QFETCH(QSize, recognised);
        FrameModel frame;
        ScriptedService scripted(&m_settings, {textLine(0, 0, 10, 10, QStringLiteral("word"))});
        scripted.service.performOcrOnFrameRegion(&frame.model, 0, rect, QStringLiteral("editor_artboard"));
        QVERIFY(scripted.recorder.waitForOutcome());
        QCOMPARE(scripted.detector->lastImageSize(), recognised);
        QCOMPARE(scripted.recorder.outcomes.first().signal, QStringLiteral("completed"));
        QCOMPARE(scripted.recorder.analytics.first().value(QStringLiteral("ocr_source")), QVariant(QStringLiteral("region")));
    }

    void oneColumnOverlapEndsAsEmptyImage()
    {
        FrameModel frame;
        ScriptedService scripted(&m_settings);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OCR called with empty or undersized image$")));
        scripted.service.performOcrOnFrameRegion(&frame.model, 0, QRect(399, 0, 50, 50), QStringLiteral("edge"));
        QCOMPARE(scripted.recorder.analytics.first(), strings({{QStringLiteral("outcome"), QStringLiteral("failed")},
                                                               {QStringLiteral("reason"), QStringLiteral("empty_image")},
                                                               {QStringLiteral("ocr_source"), QStringLiteral("full_image")}}));
        QCOMPARE(scripted.recorder.outcomes.first().message, QStringLiteral("Nothing to read — the selected region is empty."));
        QCOMPARE(scripted.detector->calls(), 0);
    }

    void busyRefusalLeavesTheRunningRun()
    {
        FrameModel frame;
        ScriptedService scripted(&m_settings, {textLine(0, 0, 40, 10, QStringLiteral("first run"))});
        scripted.detector->hold();
        scripted.service.performOcrOnFrameRegion(&frame.model, 0, QRect(0, 0, 200, 100), QStringLiteral("first"));
        QVERIFY(scripted.detector->waitUntilInside());
        QVERIFY(scripted.service.isBusy());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OCR already in progress, ignoring request$")));
        scripted.service.performOcr(whiteImage(50, 50), QStringLiteral("second"));
        QCOMPARE(scripted.recorder.outcomes.size(), 1);
        QCOMPARE(scripted.recorder.outcomes.first().message, QStringLiteral("OCR is already running — please wait."));
        QCOMPARE(scripted.recorder.outcomes.first().sourceLabel, QStringLiteral("second"));
        QCOMPARE(scripted.recorder.analytics.first(), strings({{QStringLiteral("outcome"), QStringLiteral("failed")},
                                                               {QStringLiteral("reason"), QStringLiteral("busy")},
                                                               {QStringLiteral("ocr_source"), QStringLiteral("full_image")}}));
        QVERIFY(scripted.service.isBusy());

        scripted.detector->release();
        QVERIFY(scripted.recorder.waitForOutcome());
        const OcrRunRecorder::Outcome finished = scripted.recorder.outcomes.last();
        QCOMPARE(finished.signal, QStringLiteral("completed"));
        QCOMPARE(finished.sourceLabel, QStringLiteral("first"));
        QCOMPARE(scripted.recorder.analytics.last().value(QStringLiteral("ocr_source")), QVariant(QStringLiteral("region")));
        QCOMPARE(scripted.detector->calls(), 1);
        QCOMPARE(clipboardText(), QStringLiteral("first run"));
        QVERIFY(!scripted.service.isBusy());
    }

    void destructionWaitsForTheRunningRecognition()
    {
        auto* detector = new ScriptedTextDetector({textLine(0, 0, 10, 10, QStringLiteral("late"))});
        auto facade = facadeWithDetector(std::unique_ptr<PlatformTextDetector>(detector));
        auto service = std::make_unique<OcrService>(facade.get(), &m_settings);
        detector->hold();
        service->performOcr(whiteImage(20, 20));
        QVERIFY(detector->waitUntilInside());
        std::thread releaser([detector] {
            QThread::msleep(200);
            detector->release();
        });
        service.reset();
        QCOMPARE(detector->inside(), 0);
        releaser.join();
    }

    void textOfTheRunReachesTheClipboard_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<bool>("removeLineBreaks");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("lineCount"); // -1: the run fails with "no_text"
        QTest::addColumn<int>("charCount");

        const Lines twoWords = {textLine(0, 0, 30, 10, QStringLiteral("ab")), textLine(0, 40, 30, 10, QStringLiteral("cd"))};
        const Lines blank = {textLine(0, 0, 30, 10, QStringLiteral("  ")), textLine(0, 40, 30, 10, QStringLiteral("\t\n"))};
        const QString tray = OcrService::TrayCaptureLabel;
        QTest::newRow("line breaks kept") << twoWords << true << false << QString() << QStringLiteral("ab\ncd") << 2 << 5;
        QTest::newRow("line breaks removed") << twoWords << true << true << QString() << QStringLiteral("ab cd") << 1 << 5;
        QTest::newRow("no settings store: kept") << twoWords << false << true << QString() << QStringLiteral("ab\ncd") << 2 << 5;
        QTest::newRow("text is trimmed") << Lines{textLine(0, 0, 30, 10, QStringLiteral("  naïve café \n"))} << true << false
                                         << QString() << QStringLiteral("naïve café") << 1 << 10;
        QTest::newRow("blank lines, tray capture") << blank << true << false << tray
                                                   << QStringLiteral("<KESTRELIO OCR: NO TEXT FOUND>") << -1 << -1;
        QTest::newRow("no lines, tray capture") << Lines{} << true << false << tray << OcrService::NoTextPlaceholder << -1 << -1;
        QTest::newRow("blank lines, other label") << blank << true << false << QStringLiteral("editor_artboard") << kSentinel
                                                  << -1 << -1;
        QTest::newRow("no lines, no label") << Lines{} << true << false << QString() << kSentinel << -1 << -1;
    }

    void textOfTheRunReachesTheClipboard()
    {
        QFETCH(Lines, lines);
        QFETCH(bool, withSettings);
        QFETCH(bool, removeLineBreaks);
        QFETCH(QString, label);
        QFETCH(QString, clipboard);
        QFETCH(int, lineCount);
        QFETCH(int, charCount);

        m_settings.setOcrRemoveLineBreaks(removeLineBreaks);
        ScriptedService scripted(withSettings ? &m_settings : nullptr, lines);
        scripted.service.performOcr(whiteImage(100, 100), label);
        QVERIFY(scripted.recorder.waitForOutcome());

        QCOMPARE(clipboardText(), clipboard);
        const OcrRunRecorder::Outcome outcome = scripted.recorder.outcomes.first();
        QCOMPARE(outcome.sourceLabel, label);
        QCOMPARE(scripted.recorder.order.mid(scripted.recorder.order.size() - 2).first(), QStringLiteral("analytics"));
        if (lineCount < 0) {
            QCOMPARE(outcome.signal, QStringLiteral("failed"));
            QCOMPARE(outcome.message, QStringLiteral("No text detected in the selected region."));
            QCOMPARE(scripted.recorder.analytics.first(), strings({{QStringLiteral("outcome"), QStringLiteral("failed")},
                                                                   {QStringLiteral("reason"), QStringLiteral("no_text")},
                                                                   {QStringLiteral("ocr_source"), QStringLiteral("full_image")},
                                                                   {QStringLiteral("editor_launched"), QStringLiteral("false")}}));
        } else {
            QCOMPARE(outcome.signal, QStringLiteral("completed"));
            QCOMPARE(outcome.lineCount, lineCount);
            QCOMPARE(outcome.charCount, charCount);
            QCOMPARE(scripted.recorder.analytics.first().value(QStringLiteral("lines_found")),
                     QVariant(QString::number(lineCount)));
            QCOMPARE(scripted.recorder.analytics.first().value(QStringLiteral("chars_found")),
                     QVariant(QString::number(charCount)));
        }
    }

    void readingOrder_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("joined");

        QTest::newRow("nothing") << Lines{} << QString();
        QTest::newRow("one row, right line first")
            << Lines{textLine(200, 12, 80, 20, QStringLiteral("right")), textLine(10, 10, 80, 20, QStringLiteral("left"))}
            << QStringLiteral("left\nright");
        QTest::newRow("lower line first, further left")
            << Lines{textLine(0, 40, 80, 20, QStringLiteral("second")), textLine(300, 0, 80, 20, QStringLiteral("first"))}
            << QStringLiteral("first\nsecond");
        // Centres 9.9 apart with heights 20: one row.
        QTest::newRow("just within half the height")
            << Lines{textLine(200, 9.9, 80, 20, QStringLiteral("b")), textLine(10, 0, 80, 20, QStringLiteral("a"))}
            << QStringLiteral("a\nb");
        // Centres exactly 10 apart: two rows, the higher first though it lies to the right.
        QTest::newRow("exactly half the height apart")
            << Lines{textLine(10, 10, 80, 20, QStringLiteral("lower")), textLine(200, 0, 80, 20, QStringLiteral("upper"))}
            << QStringLiteral("upper\nlower");
        // The smaller height decides: centres 6 apart, half of 10 is 5.
        QTest::newRow("small line beside a tall one")
            << Lines{textLine(200, 0, 80, 60, QStringLiteral("tall")), textLine(0, 31, 40, 10, QStringLiteral("small"))}
            << QStringLiteral("tall\nsmall");
        QTest::newRow("blank lines dropped, text trimmed")
            << Lines{textLine(0, 0, 80, 20, QStringLiteral(" \t ")), textLine(0, 40, 80, 20, QStringLiteral("  kept  ")),
                     textLine(0, 80, 80, 20, QString())}
            << QStringLiteral("kept");
        QTest::newRow("only blank lines")
            << Lines{textLine(0, 0, 80, 20, QStringLiteral("  ")), textLine(0, 40, 80, 20, QStringLiteral("\n"))} << QString();
        QTest::newRow("three rows of two")
            << Lines{textLine(300, 82, 80, 20, QStringLiteral("f")), textLine(10, 2, 80, 20, QStringLiteral("a")),
                     textLine(300, 41, 80, 20, QStringLiteral("d")), textLine(10, 80, 80, 20, QStringLiteral("e")),
                     textLine(300, 0, 80, 20, QStringLiteral("b")), textLine(10, 40, 80, 20, QStringLiteral("c"))}
            << QStringLiteral("a\nb\nc\nd\ne\nf");
    }

    void readingOrder()
    {
        QFETCH(Lines, lines);
        QFETCH(QString, joined);
        QCOMPARE(OcrService::joinLinesSorted(lines), joined);
    }

    void nonTransitiveRowsKeepEveryLine()
    {
        // Each group: a tall line sharing a row with two short ones that share none, placed so that the
        // comparison goes round in a circle (tall before right, left before tall, right before left).
        Lines lines;
        QStringList texts;
        for (int group = 0; group < 40; ++group) {
            const double top = group * 200.0;
            const QString n = QString::number(group);
            lines.append(textLine(50, top, 40, 100, QStringLiteral("tall") + n));
            lines.append(textLine(100, top + 25, 40, 30, QStringLiteral("upper") + n));
            lines.append(textLine(0, top + 47, 40, 30, QStringLiteral("lower") + n));
            texts << QStringLiteral("tall") + n << QStringLiteral("upper") + n << QStringLiteral("lower") + n;
        }
        std::reverse(lines.begin(), lines.end());

        QStringList joined = OcrService::joinLinesSorted(lines).split(QLatin1Char('\n'));
        QCOMPARE(joined.size(), texts.size());
        // Rows of different groups never overlap, so each group comes out whole, in order from the top.
        for (int group = 0; group < 40; ++group) {
            QStringList block = joined.mid(group * 3, 3);
            block.sort();
            const QString n = QString::number(group);
            QCOMPARE(block, QStringList({QStringLiteral("lower") + n, QStringLiteral("tall") + n, QStringLiteral("upper") + n}));
        }
    }

private:
    SettingsManager m_settings;
};

KESTRELIO_PRIVATE_FOLDERS_MAIN(QGuiApplication, TestOcrService)

#include "tst_ocrservice.moc"
