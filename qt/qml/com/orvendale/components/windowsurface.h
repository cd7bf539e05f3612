#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Whether a window draws with multisampling, as it was told through this attached property: attached to
// the window or to any item in it. A vector shape is antialiased only by multisampling, so in a window
// drawn without it a shape draws into a multisampled layer of its own:
//     layer.enabled: !WindowSurface.multisampled
//     layer.samples: 4
// Set on a window before it is first shown, it chooses how the window draws. A window is multisampled
// unless it was set otherwise here; one whose format is chosen elsewhere keeps its shapes as they are.
class WindowSurface : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("WindowSurface is an attached property")
    QML_ATTACHED(WindowSurface)
    Q_PROPERTY(bool multisampled READ multisampled WRITE setMultisampled NOTIFY multisampledChanged)

public:
    explicit WindowSurface(QObject* attachee);

    static WindowSurface* qmlAttachedProperties(QObject* attachee);

    bool multisampled() const;
    // False draws the window single-sampled; true with the default format's samples, and at least 4.
    void setMultisampled(bool multisampled);

signals:
    void multisampledChanged();

private:
    static WindowSurface* of(QQuickWindow* window);
    QQuickWindow* window() const;
    void followWindow();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_windowConnection;
    // Held by a window's own attached object.
    bool m_multisampled = true;
};
