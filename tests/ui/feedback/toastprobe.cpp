#include "uitestsupport.h"

#include <QGuiApplication>
#include <QTextStream>

// A second process of the program's UI: requests one keyed toast per argument from a fresh toast
// manager, against the settings folder it inherits, and prints how many show.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    auto engine = UiTest::makeEngine();
    QObject* manager = UiTest::createFromQml(*engine, "import QtQuick\nimport com.orvendale.components\nToastManager {}\n");
    if (!manager)
        return 1;
    const QStringList keys = app.arguments().mid(1);
    for (const QString& key : keys) {
        QMetaObject::invokeMethod(manager, "addToast", Q_ARG(QVariant, QStringLiteral("Probe")),
                                  Q_ARG(QVariant, QString()), Q_ARG(QVariant, 1), Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, key));
    }
    const QObject* model = manager->property("toastModel").value<QObject*>();
    QTextStream(stdout) << (model ? model->property("count").toInt() : -1) << Qt::endl;
    return 0;
}
