// rivc: compiles a JSON description of an animation into a .riv file.
#include "rivcompiler.h"
#include "rivwriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        err << "usage: rivc DESCRIPTION.json OUTPUT.riv\n";
        return 2;
    }
    const QString input = arguments.at(1);
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "rivc: cannot read " << input << ": " << file.errorString() << '\n';
        return 1;
    }
    QString error;
    const auto document = riv::Compiler::compile(file.readAll(), QFileInfo(input).absoluteDir(), &error);
    if (!document) {
        err << input << ": " << error << '\n';
        return 1;
    }
    // Written whole or not at all: a failed compile leaves no output file behind.
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly) || output.write(riv::Writer::write(*document)) < 0 || !output.commit()) {
        err << "rivc: cannot write " << output.fileName() << ": " << output.errorString() << '\n';
        return 1;
    }
    return 0;
}
