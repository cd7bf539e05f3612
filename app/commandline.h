#pragma once

#include <QString>
#include <QStringList>

// What the command line asks before anything starts: the usage, the version, a permission check, or a
// run. The other arguments (Qt's own options, paths and URLs to open) are left to the run as they are.
class CommandLine
{
public:
    enum class Request { Run, Help, Version, CheckPermission, UnknownOption };

    // The arguments as main receives them, the program's name first.
    explicit CommandLine(const QStringList& arguments);

    Request request() const { return m_request; }
    // The permission to check, or the option not understood.
    QString value() const { return m_value; }

    static QString usage();
    static QString version();

private:
    Request m_request = Request::Run;
    QString m_value;
};
