/*
 * Ties the hooks that Qt Quick Test invokes by name to a subclass's overridable steps, so
 * prepare() already runs with the settings redirected.
 */
#include "quicktestsetup.h"

#include "uitestsupport.h"

#include <QQmlEngine>

void QuickTestSetup::applicationAvailable()
{
    if (!UiTest::usePrivateConfig(m_config))
        qFatal("Cannot prepare a temporary configuration folder");
    prepare();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    expose(engine);
}

void QuickTestSetup::cleanupTestCase()
{
    finish();
}

void QuickTestSetup::expose(QQmlEngine* engine)
{
    Q_UNUSED(engine)
}
