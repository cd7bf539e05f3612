/*
 * Connects a target's signals to one slot through the meta-object system; the slot takes no
 * arguments, so it fits signals of any signature.
 */
#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QStringList>

// Records the names of every signal a target emits, in emission order.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(QObject* target)
    {
        const QMetaMethod recordSlot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        const QMetaObject* meta = target->metaObject();
        // Starts past QObject's own methods, so destroyed() and objectNameChanged() are not
        // recorded.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(target, method, this, recordSlot);
        }
    }

    QStringList names;

private slots:
    // sender() and senderSignalIndex() are valid only while the slot runs.
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};
