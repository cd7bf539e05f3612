#pragma once

#include <QObject>

class Annotation;

// Relays every property notification of one annotation as changed(). Each annotation has its own watcher, so
// a receiver knows which annotation changed without QObject::sender(), whose cost grows with every annotation
// connected to the same receiver.
class AnnotationChangeWatcher : public QObject
{
    Q_OBJECT

public:
    AnnotationChangeWatcher(Annotation* annotation, QObject* parent);

signals:
    void changed();
};
