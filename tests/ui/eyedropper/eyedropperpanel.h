#pragma once

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <utility>

// The eyedropper panel's items as its tests read them, found by object name in the item tree (the
// grid's cells come from a repeater and are no QObject children of the window).
namespace EyedropperPanel {

inline void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, name, found);
}

inline QList<QQuickItem*> items(const QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> found;
    collect(window->contentItem(), name, found);
    return found;
}

inline QQuickItem* item(const QQuickWindow* window, const char* name)
{
    const QList<QQuickItem*> found = items(window, QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.first();
}

inline QString text(const QQuickWindow* window, const char* name)
{
    return item(window, name)->property("text").toString();
}

inline QString colourOf(const QQuickItem* item)
{
    return item->property("color").value<QColor>().name();
}

// The cells' colours row by row from the top left.
inline QStringList cellColours(const QQuickWindow* window)
{
    QList<QQuickItem*> cells = items(window, QStringLiteral("eyedropperCell"));
    std::sort(cells.begin(), cells.end(), [](const QQuickItem* a, const QQuickItem* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    QStringList colours;
    for (const QQuickItem* cell : cells)
        colours.append(colourOf(cell));
    return colours;
}

}
