#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects the lines written to the log, from any thread, while it lives; one at a time.
class LogCapture
{
public:
    LogCapture()
    {
        const QMutexLocker locker(&s_mutex);
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            const QMutexLocker locker(&s_mutex);
            s_lines.append(line);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    QStringList lines() const
    {
        const QMutexLocker locker(&s_mutex);
        return s_lines;
    }

    // The lines that contain the text.
    QStringList linesWith(const QString& text) const { return lines().filter(text); }

private:
    Q_DISABLE_COPY_MOVE(LogCapture)

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
