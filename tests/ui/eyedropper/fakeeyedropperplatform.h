#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariantList>
#include <QWindow>

// The platform facade as the eyedropper sees it: it reports a pointer position the test sets, samples a
// screen whose points left of a border column have one colour and the others another, can fail every
// sample, and records each call in order.
class FakeEyedropperPlatform : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QPointF cursorPosition()
    {
        calls.append(QStringLiteral("cursorPosition"));
        return pointer;
    }

    Q_INVOKABLE QVariantList sampleScreenColors(int x, int y, int radius)
    {
        calls.append(QStringLiteral("sample %1,%2 r%3").arg(x).arg(y).arg(radius));
        ++samples;
        QVariantList colours;
        if (failing || radius < 0)
            return colours;
        for (int row = -radius; row <= radius; ++row) {
            for (int column = -radius; column <= radius; ++column)
                colours.append((x + column < border ? left : right).name());
        }
        return colours;
    }

    Q_INVOKABLE void setGlobalMouseTrackingEnabled(QObject* requester, bool enabled)
    {
        calls.append(QStringLiteral("moves %1").arg(onOff(enabled)));
        moveTracking = enabled ? requester : nullptr;
    }

    Q_INVOKABLE void setGlobalMousePressTrackingEnabled(QObject* requester, bool enabled)
    {
        calls.append(QStringLiteral("presses %1").arg(onOff(enabled)));
        pressTracking = enabled ? requester : nullptr;
    }

    Q_INVOKABLE void setEyedropperCursor(QWindow* window, bool on)
    {
        calls.append(QStringLiteral("cursor %1").arg(onOff(on)));
        cursorWindow = on ? window : nullptr;
    }

    Q_INVOKABLE void setWindowHasShadow(QWindow* window, bool hasShadow)
    {
        if (window != nullptr && !hasShadow)
            ++shadowRemovals;
    }

    Q_INVOKABLE bool isCompositingActive() const { return compositing; }

    // The calls after the last clear, without the samples.
    QStringList switches() const
    {
        QStringList found;
        for (const QString& call : calls) {
            if (!call.startsWith(QStringLiteral("sample")))
                found.append(call);
        }
        return found;
    }

    QPointF pointer;
    QColor left = QColor(0x2a7fd0);
    QColor right = QColor(0xe04040);
    int border = 1 << 20;
    bool failing = false;
    bool compositing = true;
    QStringList calls;
    int samples = 0;
    int shadowRemovals = 0;
    QObject* moveTracking = nullptr;
    QObject* pressTracking = nullptr;
    QWindow* cursorWindow = nullptr;

signals:
    void globalMouseMoved(QPointF pos);
    void globalMousePressed(QPointF pos);

private:
    static QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }
};
