#pragma once

#include "x11queries.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTest>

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

// Clicks "I agree" in the legal step of the window titled "Before you begin".
inline bool agree()
{
    const QString id = windowId(QStringLiteral("Before you begin"));
    if (id.isEmpty())
        return false;
    const QImage image = grab(id);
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
    const QImage image = grab(id);
    return !advanceButtonCentre(image, image.height() - 48).isNull();
}

// From the first section: Shift+Tab to the advance button, the last control of the focus chain, Return
// through the sections, and after the final section's beat the Return that finishes.
inline bool finishFromTheFirstSection()
{
    if (!xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")}))
        return false;
    for (int section = 1; section < 5; ++section) {
        if (!xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            return false;
    }
    QElapsedTimer waiting;
    waiting.start();
    while (windowId(QStringLiteral("Have fun!")).isEmpty()) {
        if (waiting.elapsed() > 30000)
            return false;
        QTest::qWait(50);
    }
    // The final section takes the press only after its 600 ms beat, and once the scene is ready, not
    // during the 700 ms move into the closeup: a press that came too early is made again, as a user would.
    waiting.restart();
    while (!windowId(QStringLiteral("Have fun!")).isEmpty()) {
        if (waiting.elapsed() > 30000)
            return false;
        QTest::qWait(1500);
        if (!windowId(QStringLiteral("Have fun!")).isEmpty() && !xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            return false;
    }
    return true;
}

}
