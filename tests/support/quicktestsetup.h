#pragma once

#include <QObject>
#include <QTemporaryDir>

class QQmlEngine;

// What every Qt Quick test's setup does: a private settings folder before the first settings store exists,
// and the program's UI modules from the resources. A test's setup derives from it, adds its own steps in
// prepare(), hands its QML objects over in expose() and drops what needs the application in finish().
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);
    void cleanupTestCase();

protected:
    virtual void prepare() {}
    virtual void expose(QQmlEngine* engine);
    virtual void finish() {}
    const QTemporaryDir& configFolder() const { return m_config; }

private:
    QTemporaryDir m_config;
};
