/*
 * Prints each screen's name, geometry and pixel ratio, then moves the pointer twice and prints its
 * position after each move.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QCursor>
#include <QDebug>
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    for (QScreen* s : app.screens()) qDebug() << s->name() << s->geometry() << s->devicePixelRatio();
    QCursor::setPos(2000, 500);
    qDebug() << QCursor::pos();
    QCursor::setPos(100, 100);
    qDebug() << QCursor::pos();
}
