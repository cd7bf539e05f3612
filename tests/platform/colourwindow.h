/*
 * Fills a window with one colour and counts presses, so that a test can compare screen pixels and
 * see whether clicks arrive.
 */
#pragma once

#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

// A window of one known colour that counts the mouse presses it receives.
class ColourWindow : public QRasterWindow
{
public:
    explicit ColourWindow(const QRect& geometry, QColor colour = Qt::darkCyan, Qt::WindowFlags flags = {})
        : m_colour(colour)
    {
        setFlags(flags);
        setGeometry(geometry);
    }

    ColourWindow(const QString& title, QColor colour, const QRect& geometry, Qt::WindowFlags flags = {})
        : ColourWindow(geometry, colour, flags)
    {
        setTitle(title);
    }

    void setColour(QColor colour)
    {
        m_colour = colour;
        // update() just schedules a repaint: the new colour appears once the event loop has run.
        update();
    }

    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // size() leaves out any window manager frame.
        painter.fillRect(QRect(QPoint(), size()), m_colour);
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }

private:
    QColor m_colour;
};
