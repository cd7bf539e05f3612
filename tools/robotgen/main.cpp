/*
 * Reads the command line and runs one of two generators on a description and a target folder: the
 * desk set's with --desk, the robot's otherwise. Both report failure through the same error
 * string, which goes to stderr with exit code 1, while success returns 0.
 */
#include "deskscene.h"
#include "robotdescription.h"
#include "robotgenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// robotgen DESCRIPTION FOLDER: writes Robot.qml, meshes/, maps/ and animations/ of the onboarding robot into FOLDER.
int main(int argc, char* argv[])
{
    // The maps are painted on images without text, which needs no window system.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Generates the onboarding robot's scene, meshes, maps and keyframes."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("description"), QStringLiteral("The robot.json to read."));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder to write into."));
    const QCommandLineOption desk(QStringLiteral("desk"), QStringLiteral("The description is the desk set's."));
    parser.addOption(desk);
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    // showHelp ends the process with code 2, so the at(0) and at(1) calls below can rely on
    // exactly two arguments.
    if (arguments.size() != 2)
        parser.showHelp(2);

    QString error;
    if (parser.isSet(desk)) {
        if (DeskScene::generate(arguments.at(0), QDir(arguments.at(1)), &error))
            return 0;
        std::fprintf(stderr, "robotgen: %s\n", qPrintable(error));
        return 1;
    }
    const auto description = RobotDescription::load(arguments.at(0), &error);
    // The order matters: when loading fails, the generator is neither built nor run, so the empty
    // result is not dereferenced and the error printed is the one from loading.
    if (!description || !RobotGenerator(*description).generate(QDir(arguments.at(1)), &error)) {
        std::fprintf(stderr, "robotgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
