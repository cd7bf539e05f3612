#pragma once

#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>

// The setup of a test whose QML reaches its C++ side through one object, the context property `probe`.
template <typename Probe>
class ProbeSetup : public QuickTestSetup
{
protected:
    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    Probe m_probe;
};
