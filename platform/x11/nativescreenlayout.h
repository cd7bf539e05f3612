#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>

// One screen in Qt's logical coordinates and in the X server's pixels.
struct NativeScreen
{
    QRect logical;
    QRect native;
    qreal devicePixelRatio = 1.0;
};

// The screens as the capture code needs them on any thread: kept current on the GUI thread from
// QGuiApplication's screen signals, read under a lock elsewhere.
class NativeScreenLayout : public QObject
{
    Q_OBJECT

public:
    explicit NativeScreenLayout(QObject* parent = nullptr);

    QList<NativeScreen> screens() const;
    // The screen of that index; the primary screen for an index outside the list.
    NativeScreen screen(int index) const;
    int screenCount() const;

    // Global logical rectangles to root pixels and back, through the screen that holds the top-left
    // corner (the nearest screen when none does).
    QRect toNative(const QRect& logical) const;
    QRect toLogical(const QRect& native) const;

private:
    void refresh();
    void watch(class QScreen* screen);

    mutable QMutex m_mutex;
    QList<NativeScreen> m_screens;
    int m_primaryIndex = 0;
};
