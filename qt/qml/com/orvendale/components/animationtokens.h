#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Durations in milliseconds and the easing of the UI's transitions; none of them scales. Constant and
// final, so that bindings on them compile.
class AnimationTokens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int instant MEMBER m_instant CONSTANT FINAL)
    Q_PROPERTY(int fast MEMBER m_fast CONSTANT FINAL)
    Q_PROPERTY(int normal MEMBER m_normal CONSTANT FINAL)
    Q_PROPERTY(int slow MEMBER m_slow CONSTANT FINAL)
    Q_PROPERTY(int verySlow MEMBER m_verySlow CONSTANT FINAL)
    Q_PROPERTY(int easing MEMBER m_easing CONSTANT FINAL)
    // A small button's or swatch's change on hover, a badge fading in, and a tooltip's wait and its stay.
    Q_PROPERTY(int hover MEMBER m_hover CONSTANT FINAL)
    Q_PROPERTY(int badgeFade MEMBER m_badgeFade CONSTANT FINAL)
    Q_PROPERTY(int toolTipDelay MEMBER m_toolTipDelay CONSTANT FINAL)
    Q_PROPERTY(int toolTipTimeout MEMBER m_toolTipTimeout CONSTANT FINAL)
    // A menu opening and closing, and its item's highlight.
    Q_PROPERTY(int menu MEMBER m_menu CONSTANT FINAL)
    // A tool bar's part or a swatch moving, growing or fading in step with a choice.
    Q_PROPERTY(int quick MEMBER m_quick CONSTANT FINAL)
    // A change that settles in place: a window's height following its page, a stage dimming.
    Q_PROPERTY(int settle MEMBER m_settle CONSTANT FINAL)
    // Between normal and slow: the canvas's pan, an overlay's fade-in, a busy indicator's pulse.
    Q_PROPERTY(int medium MEMBER m_medium CONSTANT FINAL)
    // A text caret's blink and a waiting field's pulse, each half.
    Q_PROPERTY(int blink MEMBER m_blink CONSTANT FINAL)

public:
    explicit AnimationTokens(QObject* parent = nullptr);

private:
    int m_instant = 0;
    int m_fast = 150;
    int m_normal = 250;
    int m_slow = 350;
    int m_verySlow = 500;
    int m_easing = QEasingCurve::OutCubic;
    int m_hover = 100;
    int m_badgeFade = 120;
    int m_toolTipDelay = 600;
    int m_toolTipTimeout = 5000;
    int m_menu = 50;
    int m_quick = 200;
    int m_settle = 180;
    int m_medium = 300;
    int m_blink = 500;
};
