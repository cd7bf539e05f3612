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

// A capture model with one frame on disk, 400 x 300 white unless given.
struct FrameModel
{
    explicit FrameModel(const QImage& picture = whiteImage(400, 300))
    {
        const QString folder = model.ensureTempFramesDir();
        FrameData frame;
        frame.size = picture.size();
        frame.diskIndex = 0;
        if (!picture.save(folder + QStringLiteral("/0.png")))
            qFatal("Cannot write the frame file");
        model.setMultiFrameCapture({frame});
    }

    CaptureModel model;
};

// Whether the text read has the drawn lines as lines and their words in order: the same number of lines,
// each with as many words, and at most one word in fifty read differently.
QString differenceFromDrawn(const QString& read, const QStringList& drawn)
{
    const QStringList lines = read.split(QLatin1Char('\n'));
    if (lines.size() != drawn.size())
        return QStringLiteral("%1 lines read for %2 drawn:\n%3").arg(lines.size()).arg(drawn.size()).arg(read);
    qsizetype words = 0;
    qsizetype misread = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList readWords = lines.at(i).split(QLatin1Char(' '));
        const QStringList drawnWords = drawn.at(i).split(QLatin1Char(' '));
        if (readWords.size() != drawnWords.size())
            return QStringLiteral("line %1 reads \"%2\" for \"%3\"").arg(i).arg(lines.at(i), drawn.at(i));
        for (qsizetype w = 0; w < readWords.size(); ++w)
            misread += readWords.at(w) != drawnWords.at(w);
        words += drawnWords.size();
    }
    if (misread * 50 > words)
        return QStringLiteral("%1 of %2 words misread:\n%3").arg(misread).arg(words).arg(read);
    return {};
}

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

    // Pictures as a screen shows them, read by the real engine: as an image and, as the editor reads a
    // whole capture, from the frame of a capture.
    void picturesReadAsDrawn_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QStringList>("drawn");
        QTest::addColumn<bool>("fromCapture");

        QStringList terminal;
        for (int n = 182; n < 201; ++n)
            terminal.append(QStringLiteral("Line %1 of the scrolling capture test, kestrel").arg(n));
        const QStringList paragraph = {
            QStringLiteral("Every capture opens in the editor, where arrows,"),
            QStringLiteral("counters and text explain what matters, and a"),
            QStringLiteral("blurred box hides what nobody else should read."),
            QStringLiteral("Saved captures stay in the history for later.")};
        const QStringList left = {QStringLiteral("The left column tells how"), QStringLiteral("a region is chosen with"),
                                  QStringLiteral("the pointer and then kept.")};
        const QStringList right = {QStringLiteral("The right column tells how"), QStringLiteral("the picture is saved to"),
                                   QStringLiteral("its folder as a document.")};
        const TextPictureStyle monospace{QStringLiteral("DejaVu Sans Mono"), 16, Qt::black, Qt::white, QColor(58, 110, 165), 0};
        const TextPictureStyle darkTerminal{QStringLiteral("DejaVu Sans Mono"), 16, QColor(229, 229, 229), Qt::black, Qt::black, 0};
        const TextPictureStyle proportional{QStringLiteral("Inter"), 20, Qt::black, Qt::white, Qt::white, 0};
        const TextPictureStyle twoColumns{QStringLiteral("Inter"), 20, Qt::black, Qt::white, Qt::white, 60};

        const struct
        {
            const char* name;
            QList<QStringList> columns;
            TextPictureStyle style;
        } pictures[] = {
            {"terminal on a desktop", {terminal}, monospace},
            {"light terminal text on black", {terminal}, darkTerminal},
            {"paragraph in a proportional font", {paragraph}, proportional},
            {"two columns", {left, right}, twoColumns},
        };
        for (const auto& picture : pictures) {
            QStringList drawn;
            const QImage image = renderTextColumns(picture.columns, picture.style, &drawn);
            QTest::addRow("%s, image", picture.name) << image << drawn << false;
            QTest::addRow("%s, whole capture", picture.name) << image << drawn << true;
        }
    }

    void picturesReadAsDrawn()
    {
        QFETCH(QImage, picture);
        QFETCH(QStringList, drawn);
        QFETCH(bool, fromCapture);
        auto facade = facadeWithDetector(PlatformFactory::createTextDetector());
        OcrService service(facade.get(), &m_settings);
        OcrRunRecorder recorder(&service);
        FrameModel frame(picture);
        if (fromCapture)
            service.performOcrOnFrameRegion(&frame.model, 0, picture.rect(), QStringLiteral("editor_artboard"));
        else
            service.performOcr(picture, QStringLiteral("region_capture"));
        QVERIFY(recorder.waitForOutcome());
        QCOMPARE(recorder.outcomes.first().signal, QStringLiteral("completed"));
        const QString difference = differenceFromDrawn(clipboardText(), drawn);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(recorder.outcomes.first().lineCount, drawn.size());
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
            << QStringLiteral("left right");
        QTest::newRow("lower line first, further left")
            << Lines{textLine(0, 40, 80, 20, QStringLiteral("second")), textLine(300, 0, 80, 20, QStringLiteral("first"))}
            << QStringLiteral("first\nsecond");
        // The middle halves of lines 20 high whose centres are 9.9 apart overlap: one row.
        QTest::newRow("just within half the height")
            << Lines{textLine(200, 9.9, 80, 20, QStringLiteral("b")), textLine(10, 0, 80, 20, QStringLiteral("a"))}
            << QStringLiteral("a b");
        // Centres 10.5 apart: two rows, the higher first though it lies to the right.
        QTest::newRow("more than half the height apart")
            << Lines{textLine(10, 10.5, 80, 20, QStringLiteral("lower")), textLine(200, 0, 80, 20, QStringLiteral("upper"))}
            << QStringLiteral("upper\nlower");
        QTest::newRow("small line beside the middle of a tall one")
            << Lines{textLine(200, 0, 80, 60, QStringLiteral("tall")), textLine(0, 31, 40, 10, QStringLiteral("small"))}
            << QStringLiteral("small tall");
        // Descenders of one row reach into the next row's ascenders.
        QTest::newRow("rows whose boxes touch")
            << Lines{textLine(0, 18, 300, 22, QStringLiteral("second row")), textLine(0, 0, 300, 22, QStringLiteral("first row"))}
            << QStringLiteral("first row\nsecond row");
        QTest::newRow("blank lines dropped, text trimmed")
            << Lines{textLine(0, 0, 80, 20, QStringLiteral(" \t ")), textLine(0, 40, 80, 20, QStringLiteral("  kept  ")),
                     textLine(0, 80, 80, 20, QString())}
            << QStringLiteral("kept");
        QTest::newRow("only blank lines")
            << Lines{textLine(0, 0, 80, 20, QStringLiteral("  ")), textLine(0, 40, 80, 20, QStringLiteral("\n"))} << QString();
        // A table's cells, or a terminal's words that the engine found one by one, read row by row.
        QTest::newRow("three rows of two")
            << Lines{textLine(300, 82, 80, 20, QStringLiteral("f")), textLine(10, 2, 80, 20, QStringLiteral("a")),
                     textLine(300, 41, 80, 20, QStringLiteral("d")), textLine(10, 80, 80, 20, QStringLiteral("e")),
                     textLine(300, 0, 80, 20, QStringLiteral("b")), textLine(10, 40, 80, 20, QStringLiteral("c"))}
            << QStringLiteral("a b\nc d\ne f");
        QTest::newRow("words of a line found one by one")
            << Lines{textLine(0, 0, 40, 12, QStringLiteral("Line")), textLine(48, 0, 26, 12, QStringLiteral("182")),
                     textLine(86, 0, 17, 12, QStringLiteral("of")), textLine(0, 19, 40, 12, QStringLiteral("Line")),
                     textLine(48, 19, 26, 12, QStringLiteral("183")), textLine(86, 19, 17, 12, QStringLiteral("of"))}
            << QStringLiteral("Line 182 of\nLine 183 of");
        // Running text on both sides of a gutter no line crosses: the left column, then the right one,
        // below a heading that spans both.
        QTest::newRow("two columns under a heading")
            << Lines{textLine(320, 60, 280, 20, QStringLiteral("right one two three")),
                     textLine(0, 90, 280, 20, QStringLiteral("left four five six")),
                     textLine(0, 0, 600, 30, QStringLiteral("A heading over both")),
                     textLine(0, 60, 280, 20, QStringLiteral("left one two three")),
                     textLine(320, 90, 280, 20, QStringLiteral("right four five six"))}
            << QStringLiteral("A heading over both\nleft one two three\nleft four five six\n"
                              "right one two three\nright four five six");
    }

    void readingOrder()
    {
        QFETCH(Lines, lines);
        QFETCH(QString, joined);
        QCOMPARE(OcrService::joinLinesSorted(lines), joined);
    }

    void linesSharingRowsInACircleKeepEveryWord()
    {
        // Each group: a tall line sharing a row with two short ones that share none.
        Lines lines;
        QStringList rows;
        for (int group = 0; group < 40; ++group) {
            const double top = group * 200.0;
            const QString n = QString::number(group);
            lines.append(textLine(50, top, 40, 100, QStringLiteral("tall") + n));
            lines.append(textLine(100, top + 25, 40, 30, QStringLiteral("upper") + n));
            lines.append(textLine(0, top + 47, 40, 30, QStringLiteral("lower") + n));
            rows.append(QStringLiteral("lower%1 tall%1 upper%1").arg(n));
        }
        std::reverse(lines.begin(), lines.end());
        QCOMPARE(OcrService::joinLinesSorted(lines), rows.join(QLatin1Char('\n')));
    }

private:
    SettingsManager m_settings;
};

KESTRELIO_PRIVATE_FOLDERS_MAIN(QGuiApplication, TestOcrService)

#include "tst_ocrservice.moc"
