#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs a settings test against a private configuration folder: XDG_CONFIG_HOME must point there
// before the application object and the first QSettings exist. The folder also names a Pictures
// folder of its own, so the default save folder is known to the test.
namespace TempConfig {

inline QString picturesDir()
{
    return QDir::cleanPath(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/../Pictures"));
}

inline bool prepare(const QTemporaryDir& root)
{
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("config")))
        return false;
    const QString config = root.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
    if (!userDirs.open(QIODevice::WriteOnly))
        return false;
    userDirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(root.filePath(QStringLiteral("Pictures"))) + "\"\n");
    return QDir(root.path()).mkpath(QStringLiteral("Pictures"));
}

}

#define KESTRELIO_TEMP_CONFIG_MAIN_WITH(ApplicationClass, TestClass)             \
    int main(int argc, char* argv[])                                              \
    {                                                                             \
        QTemporaryDir root;                                                       \
        if (!TempConfig::prepare(root))                                           \
            qFatal("Cannot prepare a temporary configuration folder");            \
        ApplicationClass app(argc, argv);                                         \
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));       \
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));        \
        TestClass test;                                                           \
        return QTest::qExec(&test, argc, argv);                                   \
    }

#define KESTRELIO_TEMP_CONFIG_MAIN(TestClass) KESTRELIO_TEMP_CONFIG_MAIN_WITH(QCoreApplication, TestClass)
// For tests that need windows or screens.
#define KESTRELIO_TEMP_CONFIG_GUI_MAIN(TestClass) KESTRELIO_TEMP_CONFIG_MAIN_WITH(QGuiApplication, TestClass)
