#pragma once

#include "uitestsupport.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <memory>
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

// The panel loaded into an engine of its own whose platformManager is the given facade, with the
// editor's session that drives it and the event bus it picks into.
class Loaded
{
public:
    // The load's errors; empty when the panel loaded.
    QString load(QObject* platform)
    {
        m_engine = UiTest::makeEngine();
        m_engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), platform);
        QObject* probe = UiTest::createFromQml(*m_engine, "import QtQml\nimport com.orvendale.components\n"
                                                          "QtObject { property QtObject session: EditorSession;"
                                                          " property QtObject events: EditorEvents }\n");
        if (probe == nullptr)
            return QStringLiteral("no editor session");
        session = probe->property("session").value<QObject*>();
        events = probe->property("events").value<QObject*>();
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/components/EyedropperOverlay.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        return window ? QString() : component.errorString();
    }

    void unload()
    {
        window.reset();
        m_engine.reset();
    }

    bool setActive(bool on) { return session->setProperty("eyedropperActive", on); }
    bool isActive() const { return session->property("eyedropperActive").toBool(); }
    QQuickItem* item(const char* name) const { return EyedropperPanel::item(window.get(), name); }
    QString text(const char* name) const { return EyedropperPanel::text(window.get(), name); }
    QStringList cellColours() const { return EyedropperPanel::cellColours(window.get()); }

    std::unique_ptr<QQuickWindow> window;
    QObject* session = nullptr;
    QObject* events = nullptr;

private:
    std::unique_ptr<QQmlEngine> m_engine;
};

}
