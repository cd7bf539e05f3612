#pragma once

#include <QObject>
#include <QString>

class UpdaterDelegate;

// The program's view of its updater: the shell, the settings window, the tray menu and the editor's
// menu use this without knowing how updates are found.
class AppUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool hasUpdateAvailable READ hasUpdateAvailable NOTIFY hasUpdateAvailableChanged)

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void hasUpdateAvailableChanged(bool available);
    void updateReadyToInstallOnQuit();
    void updateFound(const QString& version);
    void updateInstalling(const QString& version);
    void updateSkipped(const QString& version);
    void updatePostponed(const QString& version);

public slots:
    virtual void checkForUpdates() = 0;
    virtual void setAutomaticChecksEnabled(bool enabled) = 0;

public:
    explicit AppUpdater(QObject* parent = nullptr);

    virtual bool canCheckForUpdates() const = 0;
    bool hasUpdateAvailable() const { return m_hasUpdateAvailable; }

private:
    // The delegate turns what the checker finds into this object's signals.
    friend class UpdaterDelegate;

    bool m_hasUpdateAvailable = false;
};
