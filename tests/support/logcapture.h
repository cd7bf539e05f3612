#pragma once

#include "logger.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects the lines written to the log, from any thread, while it lives; one at a time. Given a level,
// it logs from that level on while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            const QMutexLocker locker(&s_mutex);
            s_lines.append(line);
        });
    }
    explicit LogCapture(int level)
        : LogCapture()
    {
        m_previousLevel = Logger::s_logLevel;
        Logger::s_logLevel = level;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        if (m_previousLevel >= 0)
            Logger::s_logLevel = m_previousLevel;
    }

    QStringList lines() const
    {
        const QMutexLocker locker(&s_mutex);
        return s_lines;
    }

    // The lines that contain the text.
    QStringList linesWith(const QString& text) const { return lines().filter(text); }

    void clear()
    {
        const QMutexLocker locker(&s_mutex);
        s_lines.clear();
    }

private:
    Q_DISABLE_COPY_MOVE(LogCapture)

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
    int m_previousLevel = -1;
};
