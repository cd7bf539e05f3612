/*
 * Drives a BarcodeService with either its default decoder or a lambda that stands in for it, and
 * checks what it reports. A scan returns to the caller first and delivers its outcome later
 * through the event loop, so tests that need the outcome wait with QTRY_COMPARE. ServiceSignals
 * turns the emitted signals into text lines, which lets one list comparison check both content and
 * order. The remaining tests cover reading results through the meta-object and QML, link
 * detection, clipboard copies and destruction during a scan.
 */
#include "barcodeservice.h"
#include "logcapture.h"
#include "logger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSemaphore>
#include <QtTest>

using Results = QList<BarcodeResult>;

namespace {

// The shared default format matters to the duplicate tests: two results built without a format
// differ only in text and box.
BarcodeResult code(const QString& text, const QRectF& box, const QString& format = QStringLiteral("QR Code"))
{
    BarcodeResult result;
    result.setText(text);
    result.setFormat(format);
    result.setBoundingRect(box);
    return result;
}

QImage blankImage(const QSize& size)
{
    // A QImage made from a size has uninitialised pixels, so the fill is what makes the content
    // the same on each run.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Every signal of the service as one line, in emission order.
class ServiceSignals : public QObject
{
public:
    // Passing this as context ends the connections when the recorder dies. The busyChanged lambda
    // also keeps the raw service pointer, so the service has to outlive the recorder; the tests
    // declare the service first and the recorder second, which destroys them in the right order.
    explicit ServiceSignals(BarcodeService* service)
    {
        // Reads busy() while the signal is being delivered, so the line shows the state listeners
        // would see at that moment, written as 1 or 0.
        connect(service, &BarcodeService::busyChanged, this,
                [this, service] { lines << QStringLiteral("busyChanged %1").arg(service->busy()); });
        connect(service, &BarcodeService::scanStarted, this,
                [this](const QString& label) { lines << QStringLiteral("scanStarted ") + label; });
        connect(service, &BarcodeService::scanCompleted, this, [this](const QVariantList& results, const QString& label) {
            completed.append({results, label});
            lines << QStringLiteral("scanCompleted %1 %2").arg(results.size()).arg(label);
        });
        connect(service, &BarcodeService::scanFailed, this, [this](const QString& reason, const QString& label) {
            lines << QStringLiteral("scanFailed %1 %2").arg(reason, label);
        });
        // QVariantMap iterates in key order, so the pairs come out sorted by key however the
        // service filled the map. Expected lines must list them that way, for example outcome,
        // reason, source.
        connect(service, &BarcodeService::analyticsEvent, this, [this](const QString& name, const QVariantMap& properties) {
            events.append(properties);
            QStringList pairs;
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                pairs << it.key() + QLatin1Char('=') + it.value().toString();
            lines << name + QLatin1Char(' ') + pairs.join(QLatin1Char(' '));
        });
    }

    QStringList lines;
    QList<QVariantMap> events;
    QList<QPair<QVariantList, QString>> completed;
};

// Keeps the order of the list, which the reading-order tests depend on.
QStringList textsOf(const QVariantList& results)
{
    QStringList texts;
    for (const QVariant& item : results)
        texts << item.value<BarcodeResult>().text();
    return texts;
}

}

// Qt Test runs each private slot as a test, except that initTestCase runs once before them and a
// slot ending in _data only fills the table for the test of the same name.
class TestBarcodeService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Logger::s_logLevel = Logger::Debug; }

    void refusesUndersizedImageBeforeReturning_data()
    {
        // Each row has a side shorter than two pixels. The 2x2 image in blankImageCompletesEmpty
        // is accepted, which puts the limit at two pixels per side.
        QTest::addColumn<QImage>("image");
        QTest::newRow("null") << QImage();
        QTest::newRow("1x100") << blankImage(QSize(1, 100));
        QTest::newRow("100x1") << blankImage(QSize(100, 1));
    }

    void refusesUndersizedImageBeforeReturning()
    {
        QFETCH(QImage, image);
        BarcodeService service;
        ServiceSignals seen(&service);
        LogCapture log;
        service.performScan(image, QStringLiteral("tray_capture"));

        // Nothing runs the event loop between the call and this comparison, so a refusal has to be
        // reported before performScan returns. It also never becomes a started scan: there is no
        // busyChanged or scanStarted line.
        QCOMPARE(seen.lines, QStringList({
            "barcode_scan_used outcome=failed reason=empty_image source=tray_capture",
            "scanFailed Nothing to scan — the image is empty. tray_capture",
        }));
        QVERIFY(!service.busy());
        QCOMPARE(log.linesWith(QStringLiteral("[WARN ] [BarcodeService] Scan called with empty or undersized image")).size(), 1);
    }

    void blankImageCompletesEmpty()
    {
        BarcodeService service;
        ServiceSignals seen(&service);
        service.performScan(blankImage(QSize(2, 2)), QStringLiteral("editor"));
        // These two lines must exist as soon as performScan returns, with busy set before the
        // start is announced.
        QCOMPARE(seen.lines, QStringList({"busyChanged 1", "scanStarted editor"}));
        QVERIFY(service.busy());

        // Runs the event loop until the three outcome lines have joined the first two, or fails at
        // the timeout.
        QTRY_COMPARE(seen.lines.size(), 5);
        // Finding no code counts as failed in the analytics but still ends in scanCompleted with
        // zero results, not scanFailed. The service is already idle when listeners get the result.
        QCOMPARE(seen.lines.mid(2), QStringList({
            "busyChanged 0",
            "barcode_scan_used outcome=failed reason=no_code source=editor",
            "scanCompleted 0 editor",
        }));
        QVERIFY(!service.busy());
    }

    void scansRunSideBySideWithTheirOwnLabels()
    {
        // Holds both decodes until the test releases them, so the scans really overlap. This needs
        // decoding off the calling thread, because acquire() would otherwise block performScan
        // before release() is reached. Declared before the service so that it outlives any decode
        // still using it.
        QSemaphore release;
        BarcodeService service([&](const QImage& image) {
            release.acquire();
            // The image width becomes the decoded text, which ties each answer to its own image:
            // the 20 pixel image must answer "20".
            return Results{code(QString::number(image.width()), QRectF(0, 0, 10, 10))};
        });
        ServiceSignals seen(&service);
        service.performScan(blankImage(QSize(20, 20)), QStringLiteral("scan_overlay:4:0"));
        service.performScan(blankImage(QSize(30, 30)), QStringLiteral("scan_overlay:4:1"));
        // busyChanged marks a change of state, not a scan, so the second overlapping scan adds
        // only its scanStarted line.
        QCOMPARE(seen.lines, QStringList({"busyChanged 1", "scanStarted scan_overlay:4:0", "scanStarted scan_overlay:4:1"}));

        // One permit per decode. With a single permit the other scan would stay blocked, and so
        // would the destructor that waits for it.
        release.release(2);
        QTRY_COMPARE(seen.completed.size(), 2);
        QCOMPARE(seen.lines.filter(QStringLiteral("busyChanged")), QStringList({"busyChanged 1", "busyChanged 0"}));
        // Holds only if the very last line is a scanCompleted, so nothing may be emitted after the
        // final result.
        QCOMPARE(seen.lines.last(), seen.lines.filter(QStringLiteral("scanCompleted")).last());
        // Either scan may finish first, so the answers are looked up by label instead of by
        // position.
        QMap<QString, QStringList> answers;
        for (const auto& [results, label] : std::as_const(seen.completed))
            answers.insert(label, textsOf(results));
        QCOMPARE(answers.value(QStringLiteral("scan_overlay:4:0")), QStringList({"20"}));
        QCOMPARE(answers.value(QStringLiteral("scan_overlay:4:1")), QStringList({"30"}));
        for (const QVariantMap& event : std::as_const(seen.events))
            QCOMPARE(event.value(QStringLiteral("source")).toString(), QStringLiteral("scan_overlay"));
    }

    void answersInReadingOrderWithoutDuplicates_data()
    {
        QTest::addColumn<Results>("decoded");
        QTest::addColumn<QStringList>("texts");

        // The boxes start at y 100 (a), 110 (b) and 125 (c). b shares a row with a and precedes it
        // because its x is smaller. c is only 15 below b but 25 below a, and it comes last despite
        // the smallest x, so closeness to b does not pull it into the row.
        QTest::newRow("rows") << Results{code("c", QRectF(10, 125, 40, 40)), code("a", QRectF(300, 100, 40, 40)),
                                         code("b", QRectF(50, 110, 40, 40))}
                              << QStringList{"b", "a", "c"};
        // The flat box at y 100 is only 5 and 10 below the other two. In a shared row its x of 10
        // would place it between left (5) and right (300); coming last shows that it does not join
        // them.
        QTest::newRow("zero height is a row of its own")
            << Results{code("line", QRectF(10, 100, 200, 0)), code("right", QRectF(300, 90, 40, 40)),
                       code("left", QRectF(5, 95, 40, 40))}
            << QStringList{"left", "right", "line"};
        // Two results merge when text and format match and the boxes overlap, here by 48 by 49
        // units. The rows below break one of these conditions at a time.
        QTest::newRow("same code from both passes")
            << Results{code("x", QRectF(10, 10, 50, 50)), code("x", QRectF(12, 11, 50, 50))} << QStringList{"x"};
        QTest::newRow("same text elsewhere")
            << Results{code("x", QRectF(10, 10, 50, 50)), code("x", QRectF(200, 10, 50, 50))}
            << QStringList{"x", "x"};
        QTest::newRow("same place, other format")
            << Results{code("x", QRectF(10, 10, 50, 50)), code("x", QRectF(10, 10, 50, 50), "Data Matrix")}
            << QStringList{"x", "x"};
        // The first box ends at x 10 + 50 = 60, exactly where the second begins. The shared area
        // is zero, which does not count as overlap.
        QTest::newRow("boxes sharing an edge")
            << Results{code("x", QRectF(10, 10, 50, 50)), code("x", QRectF(60, 10, 50, 50))}
            << QStringList{"x", "x"};
        QTest::newRow("other text, same place")
            << Results{code("x", QRectF(10, 10, 50, 50)), code("y", QRectF(12, 10, 50, 50))}
            << QStringList{"x", "y"};
    }

    void answersInReadingOrderWithoutDuplicates()
    {
        QFETCH(Results, decoded);
        QFETCH(QStringList, texts);
        // The lambda ignores the image and returns its own copy of the row, so the 4x4 blank image
        // only has to pass the size check.
        BarcodeService service([decoded](const QImage&) { return decoded; });
        ServiceSignals seen(&service);
        service.performScan(blankImage(QSize(4, 4)), QStringLiteral("test"));
        QTRY_COMPARE(seen.completed.size(), 1);
        QCOMPARE(textsOf(seen.completed.first().first), texts);
    }

    void analyticsDescribeTheFirstCodeInReadingOrder()
    {
        // The decoder lists the link first although it lies lower (y 300 against y 10), so decoder
        // order and reading order disagree.
        BarcodeService service([](const QImage&) {
            return Results{code("https://example.com", QRectF(10, 300, 40, 40), "Data Matrix"),
                           code("plain text", QRectF(10, 10, 40, 40), "Code 128")};
        });
        ServiceSignals seen(&service);
        LogCapture log;
        service.performScan(blankImage(QSize(4, 4)), QStringLiteral("tray"));
        QTRY_COMPARE(seen.completed.size(), 1);

        QCOMPARE(seen.events.size(), 1);
        const QVariantMap event = seen.events.first();
        // The format comes from the upper code, while has_url is true because of the lower one, so
        // that flag looks beyond the first result.
        QCOMPARE(event, QVariantMap({{"outcome", "success"}, {"codes_found", "2"}, {"barcode_format", "Code 128"},
                                     {"has_url", "true"}, {"source", "tray"}}));
        // Counts and flags must be sent as strings too, so "2" and "true" rather than a number and
        // a bool.
        for (const QVariant& value : event)
            QCOMPARE(value.metaType(), QMetaType::fromType<QString>());
        QCOMPARE(log.linesWith(QStringLiteral("[INFO ] [BarcodeService] Scan completed: 2 code(s), first=Code 128 (source=tray)")).size(), 1);

        const QVariantList results = seen.completed.first().first;
        const auto first = results[0].value<BarcodeResult>();
        const auto second = results[1].value<BarcodeResult>();
        QVERIFY(!first.isUrl());
        QCOMPARE(second.url(), QUrl(QStringLiteral("https://example.com")));
        QVERIFY(second.isUrl());
    }

    void resultsAreReadableFromQml()
    {
        BarcodeService service([](const QImage&) {
            return Results{code("https://example.com/x", QRectF(1, 2, 30, 40), "Aztec")};
        });
        ServiceSignals seen(&service);
        service.performScan(blankImage(QSize(4, 4)), QStringLiteral("qml"));
        QTRY_COMPARE(seen.completed.size(), 1);

        QQmlEngine engine;
        // Has to be set before create(), because the bindings on results are evaluated while the
        // object is being created.
        engine.rootContext()->setContextProperty(QStringLiteral("results"), seen.completed.first().first);
        QQmlComponent component(&engine);
        component.setData("import QtQml\n"
                          "QtObject { property var first: results[0]\n"
                          "  property string text: first.text; property string format: first.format\n"
                          "  property rect box: first.boundingRect; property url url: first.url\n"
                          "  property bool isUrl: first.isUrl }",
                          QUrl());
        // The caller owns what create() returns. Declared after the engine, the object is
        // destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("text").toString(), QStringLiteral("https://example.com/x"));
        QCOMPARE(object->property("format").toString(), QStringLiteral("Aztec"));
        QCOMPARE(object->property("box").toRectF(), QRectF(1, 2, 30, 40));
        QCOMPARE(object->property("url").toUrl(), QUrl(QStringLiteral("https://example.com/x")));
        QCOMPARE(object->property("isUrl").toBool(), true);
    }

    void boxWritesCompareFuzzily_data()
    {
        QTest::addColumn<QRectF>("written");
        QTest::addColumn<QRectF>("stored");
        const QRectF box(10, 0, 30, 40);
        // The difference of 1e-12 on a value of 10 is 1e-13 relative, so the setter treats the box
        // as unchanged and keeps the old x of exactly 10.
        QTest::newRow("relative difference within 1e-12") << QRectF(10 + 1e-12, 0, 30, 40) << box;
        // A purely relative test would see any step away from zero as a change, so this row needs
        // an absolute tolerance.
        QTest::newRow("absolute difference at zero") << QRectF(10, 1e-13, 30, 40) << box;
        QTest::newRow("a real change") << QRectF(10.5, 0, 30, 40) << QRectF(10.5, 0, 30, 40);
    }

    void boxWritesCompareFuzzily()
    {
        QFETCH(QRectF, written);
        QFETCH(QRectF, stored);
        BarcodeResult result = code("x", QRectF(10, 0, 30, 40));
        const QMetaProperty property =
            BarcodeResult::staticMetaObject.property(BarcodeResult::staticMetaObject.indexOfProperty("boundingRect"));
        // Succeeds even in the rows where the stored box stays as it was, so the return value does
        // not tell whether anything changed.
        QVERIFY(property.writeOnGadget(&result, written));
        const QRectF box = result.boundingRect();
        // QRectF's own == is fuzzy and would accept the written box in place of the stored one.
        // Tuples compare the raw numbers exactly.
        QCOMPARE(std::make_tuple(box.x(), box.y(), box.width(), box.height()),
                 std::make_tuple(stored.x(), stored.y(), stored.width(), stored.height()));
        QVERIFY(!BarcodeResult::staticMetaObject.property(BarcodeResult::staticMetaObject.indexOfProperty("isUrl")).isWritable());
    }

    void analyticsSourceIsTheLabelsFirstField_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("source");
        QTest::newRow("no colon") << "editor_artboard" << "editor_artboard";
        QTest::newRow("session label") << "scan_overlay:4:1" << "scan_overlay";
        // A label that starts with a colon gives an empty source; the whole label is not used
        // instead.
        QTest::newRow("empty first field") << ":x" << "";
    }

    void analyticsSourceIsTheLabelsFirstField()
    {
        QFETCH(QString, label);
        QFETCH(QString, source);
        BarcodeService service([](const QImage&) { return Results{}; });
        ServiceSignals seen(&service);
        service.performScan(blankImage(QSize(4, 4)), label);
        QTRY_COMPARE(seen.completed.size(), 1);
        // Only the analytics source is shortened. The completion signal returns the label
        // unchanged, so callers can match it to their request.
        QCOMPARE(seen.completed.first().second, label);
        QCOMPARE(seen.events.first().value(QStringLiteral("source")).toString(), source);
    }

    void actionUrlOnlyForWebLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("https") << "https://example.com/path?q=1" << "https://example.com/path?q=1";
        // Outer whitespace, including the newline, is trimmed before parsing, whereas a space
        // inside the host, as two rows below, rejects the text.
        QTest::newRow("surrounding spaces") << "  http://example.com/a \n" << "http://example.com/a";
        QTest::newRow("upper-case scheme") << "HTTPS://example.com" << "https://example.com";
        QTest::newRow("space inside") << "https://exa mple.com" << "";
        QTest::newRow("no scheme") << "example.com" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("mailto") << "mailto:someone@example.com" << "";
        QTest::newRow("tel") << "tel:+441234567890" << "";
        QTest::newRow("wifi") << "WIFI:S:home;T:WPA;P:secret;;" << "";
        QTest::newRow("otpauth") << "otpauth://totp/a?secret=XYZ" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("empty") << "   " << "";
    }

    void actionUrlOnlyForWebLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        // An empty url column means that no link is offered, which is expressed as an empty QUrl.
        QCOMPARE(BarcodeService::actionUrlFor(text), url.isEmpty() ? QUrl() : QUrl(url));
    }

    void copiesToTheClipboard_data()
    {
        QTest::addColumn<QString>("text");
        // Has seven visible characters but a size() of 8, because the emoji takes two UTF-16
        // units. The logged count follows size().
        QTest::newRow("text") << "Grüße 🎲";
        QTest::newRow("empty") << "";
    }

    void copiesToTheClipboard()
    {
        QFETCH(QString, text);
        // Puts known text in place first, so the empty row shows that copying an empty string
        // really replaces the old content.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        BarcodeService service;
        ServiceSignals seen(&service);
        LogCapture log;
        service.copyToClipboard(text);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(log.linesWith(QStringLiteral("Copied %1 chars to clipboard").arg(text.size())).size(), 1);
        QVERIFY(seen.lines.isEmpty());
    }

    void destructionWaitsForPendingScans()
    {
        // Written by the decoder off this thread, hence atomic, and declared outside the inner
        // scope so that it is still valid after the service is gone.
        std::atomic<bool> finished = false;
        {
            BarcodeService service([&](const QImage&) {
                QThread::msleep(200);
                finished = true;
                return Results{};
            });
            service.performScan(blankImage(QSize(4, 4)), QStringLiteral("late"));
        }
        // The scope closes while the decoder is still in its 200 ms sleep, so this is true only if
        // the destructor waited. Without that wait the decoder would go on running after the
        // service it belongs to.
        QVERIFY(finished);
    }
};

// Creates the application object before the tests run; the clipboard and the queued scan results
// depend on it.
QTEST_MAIN(TestBarcodeService)
#include "tst_barcodeservice.moc"
