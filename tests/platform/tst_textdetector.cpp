/*
 * Exercises TesseractTextDetector on images painted at run time, so the expected text and ink
 * boxes are known. One detector serves the tests in turn, and initTestCase first proves that the
 * font and the model are there. The executable also has a second role: with an environment
 * variable set, main skips the tests and runs a short child, which the parent test judges by its
 * exit code.
 */
#include "logcapture.h"
#include "linux/tesseracttextdetector.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <cstdio>
#include <ctime>

namespace {

// Set in a child of this test, which ends its application as soon as it has made a detector.
constexpr char kEndingChild[] = "TST_TEXTDETECTOR_ENDING_CHILD";

struct DrawnLine
{
    QString text;
    // The tight bounds of the visible strokes in image pixels, not the taller line box of the
    // font.
    QRect box;
};

// Draws lines of text with the program's own font and remembers where each line's ink is.
QImage renderLines(const QStringList& texts, QColor background, QColor ink, int pixelSize, QList<DrawnLine>* drawn)
{
    // Baselines lie three pixel sizes apart and 80 px are left for margins: three texts at 22 px
    // give 80 + 3 * 22 * 3 = 278 px of height.
    QImage image(900, 80 + texts.size() * pixelSize * 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetrics metrics(font);
    int baseline = 40 + metrics.ascent();
    for (const QString& text : texts) {
        painter.drawText(40, baseline, text);
        // The metrics give a box relative to the text's origin, with negative y above the
        // baseline; moving it by the drawing position turns it into image coordinates.
        drawn->append({text, metrics.tightBoundingRect(text).translated(40, baseline)});
        baseline += pixelSize * 3;
    }
    return image;
}

}

class TestTextDetector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The call returns -1 when the font cannot be loaded; drawing could then fall back to
        // another family without a word. A failure in initTestCase keeps Qt Test from running the
        // tests.
        QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf")) >= 0);
        QVERIFY(m_detector.isAvailable());
    }

    // The GUI thread asks to show or hide its text commands; the model is loaded elsewhere.
    void whetherTheModelLoadsIsLearntOffTheAskingThread()
    {
        // Starts below zero so that a figure that was never written fails the lower bound at the
        // end.
        double cpuMs = -1;
        bool available = false;
        // CPU time is measured, not elapsed time: the asker may sleep until the answer comes, and
        // only work done on its own thread counts.
        QThread* asker = QThread::create([this, &cpuMs, &available] {
            const double before = threadCpuMs();
            available = m_detector.isAvailable();
            cpuMs = threadCpuMs() - before;
        });
        asker->start();
        // The lambda writes to this function's locals by reference, so they are read only after
        // the thread has finished.
        QVERIFY(asker->wait(30000));
        delete asker;
        QVERIFY(available);
        QVERIFY2(cpuMs >= 0 && cpuMs < 20, qPrintable(QStringLiteral("%1 ms of the asking thread's CPU").arg(cpuMs)));
    }

    // A program may end while the model still loads (a command-line call, a test). The application waits
    // for the answer as it ends: a load still running after it would meet Tesseract's own statics being
    // destroyed. The child's second detector, made after its application ended, must have its answer at once.
    void theApplicationEndsOnlyOnceTheModelHasLoaded()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The marker is added to the full parent environment, so the child keeps the display and
        // library settings this process runs with.
        environment.insert(QLatin1String(kEndingChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // A crash while the process tears down shows here; the exit code means something only
        // after a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    }

    void linesComeBackWithBoxesTextAndConfidence_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("accurate");
        QTest::newRow("dark on light, fast") << QColor(Qt::white) << QColor(Qt::black) << 22 << false;
        QTest::newRow("dark on light, accurate") << QColor(Qt::white) << QColor(Qt::black) << 22 << true;
        QTest::newRow("light on dark, fast") << QColor(30, 30, 36) << QColor(235, 235, 235) << 22 << false;
        QTest::newRow("light on dark, accurate") << QColor(30, 30, 36) << QColor(235, 235, 235) << 22 << true;
        QTest::newRow("small interface text") << QColor(246, 246, 246) << QColor(40, 40, 40) << 14 << true;
    }

    void linesComeBackWithBoxesTextAndConfidence()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, ink);
        QFETCH(int, pixelSize);
        QFETCH(bool, accurate);
        const QStringList texts = {QStringLiteral("Quarterly report for the design team"),
                                   QStringLiteral("Open the settings window to change hotkeys"),
                                   QStringLiteral("Saved 42 captures in 2026")};
        QList<DrawnLine> drawn;
        const QImage image = renderLines(texts, background, ink, pixelSize, &drawn);

        const QList<TextLineRegion> lines = m_detector.detectTextLines(image, accurate);
        // The count is settled first because the loop indexes both lists with the same i. Pairing
        // by index also demands that the lines come back from top to bottom.
        QCOMPARE(lines.size(), drawn.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].text, drawn[i].text);
            // Rounding outwards and 2 px of slack absorb small differences: a region starting at x
            // = 44.9 is floored to 44, widened to 42, and still covers ink that begins at 42.
            QVERIFY2(lines[i].rect.toAlignedRect().adjusted(-2, -2, 2, 2).contains(drawn[i].box),
                     qPrintable(QStringLiteral("line %1: found %2,%3 %4x%5")
                                    .arg(i)
                                    .arg(lines[i].rect.x())
                                    .arg(lines[i].rect.y())
                                    .arg(lines[i].rect.width())
                                    .arg(lines[i].rect.height())));
            // Covering the ink is not enough, as a huge box would do that too. At size 22 a box
            // must stay under 44 px, while baselines are 66 px apart.
            QVERIFY(lines[i].rect.height() < pixelSize * 2);
            QVERIFY(lines[i].confidence > 0.5 && lines[i].confidence <= 1.0);
        }
    }

    void imagesWithoutTextGiveNoLines_data()
    {
        QTest::addColumn<QImage>("image");
        QImage blank(400, 300, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        QImage gradient(400, 300, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&gradient);
        QLinearGradient fill(0, 0, 400, 300);
        fill.setColorAt(0, QColor(20, 60, 120));
        fill.setColorAt(1, QColor(120, 200, 240));
        painter.fillRect(gradient.rect(), fill);
        QTest::newRow("blank") << blank;
        QTest::newRow("gradient") << gradient;
        // An image without pixels must give an empty list just like one without text.
        QTest::newRow("null") << QImage();
    }

    void imagesWithoutTextGiveNoLines()
    {
        QFETCH(QImage, image);
        QVERIFY(m_detector.detectTextLines(image, false).isEmpty());
        QVERIFY(m_detector.detectTextLines(image, true).isEmpty());
    }

    void failedRecognitionLogsOneError_data()
    {
        QTest::addColumn<bool>("accurate");
        QTest::newRow("fast") << false;
        QTest::newRow("accurate") << true;
    }

    // Wider than Tesseract takes an image.
    void failedRecognitionLogsOneError()
    {
        QFETCH(bool, accurate);
        QImage tooWide(40000, 8, QImage::Format_ARGB32_Premultiplied);
        tooWide.fill(Qt::white);
        const LogCapture log;
        QVERIFY(m_detector.detectTextLines(tooWide, accurate).isEmpty());
        // Exactly one entry: the failure may neither pass silently nor be reported twice, in
        // either mode.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(
                     QStringLiteral("[ERROR] [TesseractTextDetector] Text detection failed: ")),
                 qPrintable(log.lines().first()));
    }

    void detectsOnSeveralThreadsAtOnce()
    {
        QList<DrawnLine> drawn;
        const QImage image = renderLines({QStringLiteral("Parallel workers share nothing")}, Qt::white, Qt::black, 24, &drawn);
        QThreadPool pool;
        // Eight tasks on at most four threads let calls overlap and also let a thread be used
        // again for another call.
        pool.setMaxThreadCount(4);
        QList<QFuture<QString>> futures;
        for (int i = 0; i < 8; ++i) {
            futures.append(QtConcurrent::run(&pool, [this, image, i] {
                // Even tasks ask for accurate and odd ones for fast recognition, so both modes can
                // be in use on the one detector at the same time.
                const QList<TextLineRegion> lines = m_detector.detectTextLines(image, i % 2 == 0);
                // Any other number of lines becomes an empty string, which fails the comparison
                // below and keeps first() away from an empty list.
                return lines.size() == 1 ? lines.first().text : QString();
            }));
        }
        // result() blocks until its task is done. If a comparison returns early, the pool's
        // destructor still waits for the remaining tasks, which use this object.
        for (QFuture<QString>& future : futures)
            QCOMPARE(future.result(), QStringLiteral("Parallel workers share nothing"));
    }

private:
    // Reads the CPU clock of the calling thread, so both readings of a pair must be taken on the
    // thread being measured. 2 s and 5,000,000 ns give 2005 ms.
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    TesseractTextDetector m_detector;
};

namespace {

// Takes the place of the tests in the child. Leaving the inner block destroys the detector and
// then the application; the time a new detector needs for its answer shows whether the load had
// finished by then. An answer after 3 ms gives exit code 0, one after 25 ms gives 1 even if the
// model is available.
int endingChild(int argc, char* argv[])
{
    {
        QGuiApplication application(argc, argv);
        const TesseractTextDetector detector;
    }
    QElapsedTimer wait;
    wait.start();
    const bool available = TesseractTextDetector().isAvailable();
    const qint64 waitedMs = wait.elapsed();
    // The parent reads this line from standard output and shows it when the exit code is not 0.
    std::printf("available %d after %lld ms\n", int(available), static_cast<long long>(waitedMs));
    return available && waitedMs < 20 ? 0 : 1;
}

}

int main(int argc, char* argv[])
{
    // Decided before an application object is made, since a process may have only one at a time
    // and the child creates and ends its own.
    if (qEnvironmentVariableIsSet(kEndingChild))
        return endingChild(argc, argv);
    QGuiApplication application(argc, argv);
    // Declared after the application, so the detector inside is made after it and destroyed before
    // it.
    TestTextDetector test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textdetector.moc"
