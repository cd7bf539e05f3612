#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The program log's rule for names, for what the user interface logs: a name from a file, a document or
// another process is written quoted, with its control and bidirectional characters escaped, and cut.
class LogText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LogText(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString quoted(const QString& text);
};
