#pragma once

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// The real program as a new user meets it: its own HOME, XDG and temporary folders in a temporary folder, every
// log level written, its output collected while it runs.
class ProgramRun
{
public:
    // How long to wait for the program's output and windows: a suite run at one test per core slows its
    // start, its first windows and its first dialogs by many seconds.
    static constexpr int kWindowTimeoutMs = 30000;

    ProgramRun()
    {
        for (const char* folder : {"home", "config", "data", "cache", "runtime", "tmp"})
            QDir(m_folder.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), path("home"));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        // Whatever the program still put in the temporary folder goes with the run, also after a kill.
        m_environment.insert(QStringLiteral("TMPDIR"), path("tmp"));
        m_environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("DEBUG"));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }

    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QProcessEnvironment& environment() { return m_environment; }

    // The program's own settings store, to seed before the start and to read afterwards.
    QString settingsFile() const { return path(QStringLiteral("config/orvendale/kestrelio.conf")); }
    QVariant setting(const QString& key) const { return QSettings(settingsFile(), QSettings::IniFormat).value(key); }
    void seed(const QVariantMap& values) const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
    }
    // A user who has agreed to the terms and seen the onboarding and this build's changes, with more settings.
    void seedReturningUser(const QVariantMap& more = {}) const
    {
        seed({{QStringLiteral("legal/accepted"), true},
              {QStringLiteral("onboarding/dontShowAgain"), true},
              {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")}});
        seed(more);
    }

    void start(const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(m_environment);
        m_process.start(QStringLiteral(KESTRELIO_EXECUTABLE), arguments);
        m_started.start();
    }

    qint64 elapsedMs() const { return m_started.elapsed(); }

    QString output()
    {
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }

    // How the run stands and the end of its output, short enough for a failure's message (QTest cuts one
    // at about a thousand characters); the whole output goes to the test's log.
    QString failureReport()
    {
        const QString all = output();
        qWarning().noquote() << all;
        QString state = QStringLiteral("still running");
        if (m_process.state() == QProcess::NotRunning) {
            // After a crash the exit code is the signal's number.
            state = m_process.exitStatus() == QProcess::CrashExit
                        ? QStringLiteral("crashed with signal %1").arg(m_process.exitCode())
                        : QStringLiteral("ended with exit code %1").arg(m_process.exitCode());
        }
        return QStringLiteral("%1, %2 ms after its start; its output ends: %3").arg(state).arg(elapsedMs()).arg(all.right(600));
    }

    bool waitForOutput(const QString& text, int timeoutMs = kWindowTimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!output().contains(text)) {
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return output().contains(text);
            m_process.waitForReadyRead(100);
        }
        return true;
    }

    // True once the program has ended, also when it ended before the call (which waitForFinished denies).
    bool waitForExit(int timeoutMs = kWindowTimeoutMs)
    {
        const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
        output();
        return finished;
    }

    QProcess& process() { return m_process; }

    // The most memory the program has held, from /proc; -1 once it is gone.
    qint64 peakResidentBytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return -1;
    }

private:
    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QElapsedTimer m_started;
    QString m_output;
};
