#include "animationclockcontrol.h"
#include "fixturesetup.h"
#include "rivcompiler.h"
#include "rivwriter.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// The stepping animation clock, and animation files compiled from the test's own descriptions.
class MonitorProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    using AnimationClockControl::AnimationClockControl;

    void expose(QQmlEngine* engine) { engine->rootContext()->setContextProperty(QStringLiteral("probe"), this); }

    // The file compiled from the description, or an empty URL with the reason as a warning.
    Q_INVOKABLE QUrl compile(const QString& name, const QString& description) const
    {
        QString error;
        const std::optional<riv::Document> document = riv::Compiler::compile(description.toUtf8(), QDir(), &error);
        if (!document) {
            qWarning("fixture %s: %s", qPrintable(name), qPrintable(error));
            return {};
        }
        QFile file(m_folder.filePath(name + QStringLiteral(".riv")));
        if (!file.open(QIODevice::WriteOnly) || file.write(riv::Writer::write(*document)) <= 0)
            return {};
        return QUrl::fromLocalFile(file.fileName());
    }

private:
    QTemporaryDir m_folder;
};

using Setup = FixtureSetup<MonitorProbe>;

QUICK_TEST_MAIN_WITH_SETUP(onboardingmonitor, Setup)
#include "tst_onboardingmonitor.moc"
