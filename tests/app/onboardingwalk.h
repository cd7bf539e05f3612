#pragma once

#include "x11queries.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <functional>

// The real program's onboarding window, driven as a user drives it: the advance button found on the
// screen and clicked, then the keyboard.
namespace OnboardingWalk {

inline QString windowId(const QString& title)
{
    return X11TestSupport::commandOutput(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

inline QImage grab(const QString& id)
{
    return QImage::fromData(X11TestSupport::commandBytes(QStringLiteral("import"),
                                                         {QStringLiteral("-window"), id, QStringLiteral("png:-")}),
                            "PNG");
}

// Whether `done` holds within `timeoutMs` of wall-clock time, asked every 50 ms: unlike QTRY_VERIFY, which
// counts only its own waits, the time a slow check takes counts too.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!done()) {
        if (waiting.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The advance button's surface: a shade of the default accent, clearly blue.
inline bool isButtonBlue(QRgb pixel)
{
    return qBlue(pixel) > 70 && qBlue(pixel) > qRed(pixel) + 40;
}

// A point in the middle of the longest row of button-blue pixels whose neighbours 3 pixels up and down
// are blue too, above `bottom`: the button is 32 pixels high, the links' underlines are 1 pixel and their
// glyphs are never 40 pixels wide. A null point when there is none.
inline QPoint advanceButtonCentre(const QImage& image, int bottom)
{
    QPoint best;
    int bestLength = 0;
    for (int y = 3; y < bottom - 3; ++y) {
        int run = 0;
        for (int x = 0; x <= image.width(); ++x) {
            const bool blue = x < image.width() && isButtonBlue(image.pixel(x, y))
                && isButtonBlue(image.pixel(x, y - 3)) && isButtonBlue(image.pixel(x, y + 3));
            if (blue) {
                ++run;
                continue;
            }
            if (run > bestLength) {
                bestLength = run;
                best = QPoint(x - run / 2, y);
            }
            run = 0;
        }
    }
    return bestLength >= 40 ? best : QPoint();
}

// The legal column of the window titled "Before you begin", where "I agree" sits on the legal step; the
// robot's bubble on the stage beside it is of the same blue.
inline QImage legalColumn(const QString& id)
{
    const QImage image = grab(id);
    return image.copy(0, 0, qMin(420, image.width()), image.height());
}

// Clicks "I agree" in the legal step of the window titled "Before you begin".
inline bool agree()
{
    const QString id = windowId(QStringLiteral("Before you begin"));
    if (id.isEmpty())
        return false;
    const QImage image = legalColumn(id);
    const QPoint centre = advanceButtonCentre(image, image.height() - 48);
    if (centre.isNull())
        return false;
    const QPoint onScreen = X11TestSupport::xwininfoGeometry(id.toUInt()).topLeft() + centre;
    return xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// Whether the window titled "Before you begin" shows its advance button yet.
inline bool advanceButtonShown()
{
    const QString id = windowId(QStringLiteral("Before you begin"));
    if (id.isEmpty())
        return false;
    const QImage image = legalColumn(id);
    return !advanceButtonCentre(image, image.height() - 48).isNull();
}

// The length of the longest run of button-blue pixels in the rectangle, rows 3 pixels apart.
inline int longestBlueRun(const QImage& image, const QRect& area)
{
    int longest = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = isButtonBlue(image.pixel(x, y)) ? run + 1 : 0;
            longest = qMax(longest, run);
        }
    }
    return longest;
}

// Return, once every 400 ms as a reader would, until `done` holds: each press completes the typing line,
// plays the next one or moves to the next section. False when it does not hold within 60 s.
inline bool pressReturnUntil(const std::function<bool()>& done)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!done()) {
        if (waiting.elapsed() > 60000 || !xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            return false;
        QTest::qWait(400);
    }
    return true;
}

// Return until the window titled `title` shows: its id, or empty after 60 s.
inline QString pressReturnUntil(const QString& title)
{
    QString id;
    return pressReturnUntil([&] { return !(id = windowId(title)).isEmpty(); }) ? id : QString();
}

// On the final section: Return until the window closes. It takes the press that finishes only after its
// last line's 600 ms beat, and not during the move into the closeup: a press that came too early is made
// again, as a user would.
inline bool finishTheFinalSection()
{
    QElapsedTimer waiting;
    waiting.start();
    while (!windowId(QStringLiteral("Have fun!")).isEmpty()) {
        if (waiting.elapsed() > 60000)
            return false;
        if (!xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            return false;
        QTest::qWait(900);
    }
    return true;
}

// From the first section, with the keyboard on the advance button since the legal step: Return through
// every line of every section and the press that finishes.
inline bool finishFromTheFirstSection()
{
    return !pressReturnUntil(QStringLiteral("Have fun!")).isEmpty() && finishTheFinalSection();
}

}
