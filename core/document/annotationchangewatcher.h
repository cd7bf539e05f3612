#pragma once

#include <QMetaMethod>
#include <QObject>

#include <functional>

class Annotation;

// Calls its function on every property notification of one annotation but one its owner takes directly.
// Each annotation has its own watcher, so the function knows which annotation changed without
// QObject::sender(), whose cost grows with every annotation connected to the same receiver; a notification
// costs one slot call, with no signal of the watcher's own to pass it on.
class AnnotationChangeWatcher : public QObject
{
    Q_OBJECT

public:
    AnnotationChangeWatcher(Annotation* annotation, const QMetaMethod& takenDirectly, std::function<void()> onChange,
                            QObject* parent);

private slots:
    void relay();

private:
    std::function<void()> m_onChange;
};
