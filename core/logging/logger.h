#pragma once

#include <QString>

// The program-wide log writer: one process-wide level, one line format, and the Qt message
// stream each level goes to.
class Logger
{
public:
    enum Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Critical = 4 };

    // The lowest level that is written. Set once at start-up, before other threads exist.
    static int s_logLevel;

    static bool isEnabled(int level) { return level >= s_logLevel; }
    static QString levelName(int level);
    static QString formatLine(int level, const QString& category, const QString& message);
    static void write(int level, const QString& category, const QString& message);
    // A name, title or path as one log line shows it: quoted, with backslashes, quotes, control and
    // bidirectional control characters escaped, so it cannot start a line of its own or reorder the line,
    // and cut past kMaxQuotedLength characters with its full length named.
    static QString quoted(const QString& text);
    static constexpr qsizetype kMaxQuotedLength = 200;

    // Exactly "DEBUG", "INFO", "WARN" or "ERROR" in KESTRELIO_LOG_LEVEL sets the level; anything else keeps it.
    static void setLevelFromEnvironment();
};

// Builds the message only when its level will be written.
#define KLOG(level, category, message)                                \
    do {                                                              \
        if (Logger::isEnabled(level))                                 \
            Logger::write((level), (category), (message));            \
    } while (false)

#define KLOG_DEBUG(category, message) KLOG(Logger::Debug, category, message)
#define KLOG_INFO(category, message) KLOG(Logger::Info, category, message)
#define KLOG_WARN(category, message) KLOG(Logger::Warn, category, message)
#define KLOG_ERROR(category, message) KLOG(Logger::Error, category, message)
