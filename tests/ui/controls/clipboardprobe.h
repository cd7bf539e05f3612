#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QString>

// The system clipboard's plain text, as another application would read it.
class ClipboardProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QString text() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
};
