/*
 * Supplies a main function for tests that gives each run its own user folders. The folders are
 * created and the environment is pointed at them before the application object is built, as Qt
 * takes its standard paths from these variables.
 */
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs a test with every folder it may write to (settings, data, cache and the temporary folder) inside
// one temporary folder of its own, set before the application object and the first settings exist.
namespace PrivateFolders {

// The folder stays the caller's, who must keep it alive for as long as anything may write there. A
// false answer can come after some variables are already set, so the caller should not go on.
inline bool prepare(const QTemporaryDir& root)
{
    if (!root.isValid())
        return false;
    const QList<QPair<const char*, QString>> folders = {{"XDG_CONFIG_HOME", QStringLiteral("config")},
                                                        {"XDG_DATA_HOME", QStringLiteral("data")},
                                                        {"XDG_CACHE_HOME", QStringLiteral("cache")},
                                                        {"TMPDIR", QStringLiteral("tmp")}};
    for (const auto& [variable, name] : folders) {
        if (!QDir(root.path()).mkpath(name))
            return false;
        qputenv(variable, QFile::encodeName(root.filePath(name)));
    }
    return true;
}

}

// root is declared first and so is destroyed last, after the test and the application, which may
// still write into it.
#define KESTRELIO_PRIVATE_FOLDERS_MAIN(ApplicationClass, TestClass)              \
    int main(int argc, char* argv[])                                              \
    {                                                                             \
        QTemporaryDir root;                                                       \
        if (!PrivateFolders::prepare(root))                                       \
            qFatal("Cannot prepare private user folders");                        \
        ApplicationClass app(argc, argv);                                         \
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));       \
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));        \
        TestClass test;                                                           \
        return QTest::qExec(&test, argc, argv);                                   \
    }
