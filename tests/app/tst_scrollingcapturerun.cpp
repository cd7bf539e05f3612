#include "annotationfactory.h"
#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <cstring>
#include <numeric>

// The real program's scrolling capture of `less` in an xterm on Xvfb with openbox, over a file of lines
// alike but for their numbers, scrolled by wheel clicks faster than the frames overlap. The saved picture
// is read back line by line: each line's number cells against the digits the first lines show.

namespace {

using X11TestSupport::commandOutput;

constexpr int kColumns = 200;
constexpr int kRows = 40;
// The capture takes the whole terminal: the file's lines and less's prompt line under them, which stays put.
constexpr int kTextRows = kRows - 1;
constexpr int kFileLines = 3000;
constexpr int kWheelLines = 10;
// "line 00042 …": the number takes these columns.
constexpr int kFirstDigitColumn = 5;
constexpr int kDigits = 5;

QString numberedLine(int number)
{
    return QStringLiteral("line %1 the quick brown fox jumps over the lazy dog").arg(number, kDigits, 10, QLatin1Char('0'));
}

bool moveTo(QPoint point)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

// Sends wheel clicks down (button 5) or up (button 4), `delayMs` apart.
bool wheel(int clicks, int delayMs, bool down = true)
{
    return xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
                    QString::number(delayMs), down ? QStringLiteral("5") : QStringLiteral("4")});
}

// Waits for two grabs after the call: the second shows the pager as the clicks before the call left it.
bool waitForTwoGrabs(ProgramRun& program)
{
    const qsizetype from = program.output().size();
    const QString tick = QStringLiteral("tick: result=");
    QElapsedTimer timer;
    timer.start();
    while (program.output().mid(from).count(tick) < 2) {
        if (timer.elapsed() > ProgramRun::kWindowTimeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The last stitched height the program logged.
int loggedStitchedHeight(ProgramRun& program)
{
    const QRegularExpression tick(QStringLiteral("tick: result=\\w+ .* stitchedH=(\\d+)"));
    int height = -1;
    for (auto match = tick.globalMatch(program.output()); match.hasNext();)
        height = match.next().captured(1).toInt();
    return height;
}

// The picture cut into the terminal's character cells, read by the cells of the lines it starts with.
class TerminalPicture
{
public:
    TerminalPicture(const QImage& picture, QSize cell)
        : m_picture(picture.convertToFormat(QImage::Format_RGB32))
        , m_cell(cell)
    {
    }

    int lines() const { return m_picture.height() / m_cell.height(); }

    // The number on each line, read against the digits of the first ten lines (whose last digits are 1 to 9
    // and 0); -1 for a line whose number cells show no digit or whose other cells are not those of the first.
    QList<int> numbers() const
    {
        QList<int> read;
        for (int line = 0; line < lines(); ++line)
            read.append(sameTextAsFirst(line) ? number(line) : -1);
        return read;
    }

private:
    QImage cellAt(int line, int column) const
    {
        return m_picture.copy(column * m_cell.width(), line * m_cell.height(), m_cell.width(), m_cell.height());
    }

    int digit(const QImage& cell) const
    {
        for (int value = 0; value < 10; ++value) {
            if (cell == cellAt(value == 0 ? 9 : value - 1, kFirstDigitColumn + kDigits - 1))
                return value;
        }
        return -1;
    }

    int number(int line) const
    {
        int value = 0;
        for (int column = kFirstDigitColumn; column < kFirstDigitColumn + kDigits; ++column) {
            const int next = digit(cellAt(line, column));
            if (next < 0)
                return -1;
            value = 10 * value + next;
        }
        return value;
    }

    // Whether every row of the line but its number cells is that of the first line.
    bool sameTextAsFirst(int line) const
    {
        const int numberLeft = kFirstDigitColumn * m_cell.width() * 4;
        const int numberRight = (kFirstDigitColumn + kDigits) * m_cell.width() * 4;
        const int rowBytes = m_picture.width() * 4;
        for (int y = 0; y < m_cell.height(); ++y) {
            const uchar* first = m_picture.constScanLine(y);
            const uchar* row = m_picture.constScanLine(line * m_cell.height() + y);
            if (std::memcmp(first, row, numberLeft) != 0
                || std::memcmp(first + numberRight, row + numberRight, rowBytes - numberRight) != 0)
                return false;
        }
        return true;
    }

    QImage m_picture;
    QSize m_cell;
};

QString described(const QList<int>& numbers)
{
    QStringList wrong;
    for (int line = 0; line < numbers.size() && wrong.size() < 8; ++line) {
        if (numbers.at(line) != line + 1)
            wrong.append(QStringLiteral("line %1 reads %2").arg(line + 1).arg(numbers.at(line)));
    }
    return QStringLiteral("%1 lines; %2").arg(numbers.size()).arg(wrong.join(QStringLiteral(", ")));
}

}

class TestScrollingCaptureRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    // Scrolled far faster than a frame overlaps the next, the capture stitches nothing across the gap; back at
    // where it stopped and on slowly, it stitches on from there. The saved picture holds the file's lines from
    // the first to the last one shown, each once and in order.
    void fastWheelOverAPagerLeavesNoGap()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(program.path(QStringLiteral("home/lines.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int number = 1; number <= kFileLines; ++number)
            file.write(numberedLine(number).toLatin1() + '\n');
        file.close();

        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [scrollCapture] registered: Meta+Shift+J")),
                 qPrintable(program.failureReport()));

        QProcess terminal;
        terminal.start(QStringLiteral("xterm"),
                       {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"), QStringLiteral("10"),
                        QStringLiteral("-b"), QStringLiteral("0"), QStringLiteral("-geometry"),
                        QStringLiteral("%1x%2+100+250").arg(kColumns).arg(kRows), QStringLiteral("-e"), QStringLiteral("less"),
                        QStringLiteral("--mouse"), QStringLiteral("--wheel-lines=%1").arg(kWheelLines), file.fileName()});
        QVERIFY(terminal.waitForStarted());
        const auto endTerminal = qScopeGuard([&terminal] {
            terminal.kill();
            terminal.waitForFinished();
        });
        const QString id = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                                     QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                                                     QStringLiteral("xterm")})
                               .section(QLatin1Char('\n'), 0, 0);
        const QRect area = X11TestSupport::xwininfoGeometry(id.toUInt());
        QCOMPARE(area.width() % kColumns, 0);
        QCOMPARE(area.height() % kRows, 0);
        const QSize cell(area.width() / kColumns, area.height() / kRows);
        const QRect region = area;
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.failureReport()));

        // The overlay takes the drag once its first frame of the screen is in.
        QVERIFY(moveTo(region.topLeft()));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+j")}));
        QVERIFY2(program.waitForOutput(QStringLiteral("Frames ready for capture")), qPrintable(program.failureReport()));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        const QPoint dragEnd = region.topLeft() + QPoint(region.width(), region.height());
        for (int step = 1; step <= 10; ++step) {
            QTest::qWait(30);
            QVERIFY(moveTo(region.topLeft() + (dragEnd - region.topLeft()) * step / 10));
        }
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        const QString started = QStringLiteral("Started: region %1,%2 %3x%4")
                                    .arg(region.x())
                                    .arg(region.y())
                                    .arg(region.width())
                                    .arg(region.height());
        QVERIFY2(program.waitForOutput(started), qPrintable(program.failureReport()));
        QVERIFY2(program.waitForOutput(QStringLiteral("tick: result=Seeded")), qPrintable(program.failureReport()));
        QVERIFY(moveTo(region.center()));

        // Bursts of five clicks at once, each a jump of a frame and 11 lines between two grabs, then 10 ms a
        // click: some 120 lines between two grabs of 39.
        constexpr int bursts = 4;
        constexpr int burstClicks = 5;
        for (int burst = 0; burst < bursts; ++burst) {
            QVERIFY(wheel(burstClicks, 1));
            QVERIFY(waitForTwoGrabs(program));
        }
        constexpr int fastClicks = 40;
        QVERIFY(wheel(fastClicks, 10));
        QVERIFY2(program.waitForOutput(QStringLiteral("tick: result=NoMatch")), qPrintable(program.failureReport()));
        int top = 1 + (bursts * burstClicks + fastClicks) * kWheelLines;

        // Back to a few lines above the picture's end, fast, then on at 150 ms a click: a click or two a grab.
        QVERIFY(waitForTwoGrabs(program));
        const int stitchedLines = loggedStitchedHeight(program) / cell.height();
        QVERIFY(stitchedLines >= kTextRows);
        QVERIFY2(stitchedLines < top, qPrintable(QString::number(stitchedLines)));
        const int backClicks = (top - (stitchedLines - kTextRows + 10)) / kWheelLines;
        QVERIFY(wheel(backClicks, 10, false));
        top -= backClicks * kWheelLines;
        QVERIFY(waitForTwoGrabs(program));
        constexpr int slowClicks = 30;
        QVERIFY(wheel(slowClicks, 150));
        top += slowClicks * kWheelLines;
        QVERIFY2(waitForTwoGrabs(program), qPrintable(program.failureReport()));

        // Done is the last button of the bottom row of the controls' main panel, 132 px high at scale 1; a
        // warning may show below the panel.
        const QString hud = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                      QStringLiteral("--name"), QStringLiteral("^Kestrelio Scrolling Capture$")})
                                .section(QLatin1Char('\n'), 0, 0);
        const QRect controls = X11TestSupport::xwininfoGeometry(hud.toUInt());
        QVERIFY(moveTo(QPoint(controls.right() - 38, controls.top() + 132 - 25)));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        const QRegularExpression saved(QStringLiteral("Document saved successfully to: \"([^\"]+)\""));
        QVERIFY2(program.waitForOutput(QStringLiteral("Document saved successfully to: ")), qPrintable(program.failureReport()));

        DocumentManager reader(nullptr);
        Document* loaded = reader.loadDocument(saved.match(program.output()).captured(1));
        QVERIFY(loaded && loaded->captureModel() && loaded->captureModel()->frameCount() == 1);
        const QImage picture = loaded->captureModel()->getCurrentFrameImage();
        QCOMPARE(picture.width(), region.width());
        QList<int> numbers = TerminalPicture(picture, cell).numbers();
        // Once the prompt line is known to stay put it is left out, with the blank rows above it that stayed
        // put too: the last line shows without them. Before, the first frame's prompt line ends the picture.
        const bool lastLineCut = picture.height() % cell.height() > 0;
        if (!lastLineCut && !numbers.isEmpty() && numbers.constLast() == -1)
            numbers.removeLast();
        QList<int> expected(numbers.size());
        std::iota(expected.begin(), expected.end(), 1);
        QVERIFY2(numbers == expected, qPrintable(described(numbers)));
        // Through the last line the pager showed.
        QCOMPARE(numbers.size() + (lastLineCut ? 1 : 0), top + kTextRows - 1);
    }
};

QTEST_MAIN(TestScrollingCaptureRun)
#include "tst_scrollingcapturerun.moc"
