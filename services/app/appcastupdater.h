#pragma once

#include "appupdater.h"

#include <QString>

#include <memory>

class AppcastUpdateChecker;
class UpdateUserDriver;
class UpdaterDelegate;

// The updater of this build: an update checker on the feed of the running channel, whose delegate
// reports what it finds and what the user chose as this object's signals.
class AppcastUpdater : public AppUpdater
{
    Q_OBJECT

public slots:
    void checkForUpdates() override;
    void setAutomaticChecksEnabled(bool enabled) override;

public:
    // Asks the user through message boxes.
    explicit AppcastUpdater(const QString& feedUrl, QObject* parent = nullptr);
    AppcastUpdater(const QString& feedUrl, std::unique_ptr<UpdateUserDriver> userDriver, QObject* parent = nullptr);
    ~AppcastUpdater() override;

    bool canCheckForUpdates() const override;

    AppcastUpdateChecker* checker() const { return m_checker.get(); }

private:
    // Declared first so that the checker, which calls into it, goes first.
    std::unique_ptr<UpdaterDelegate> m_delegate;
    std::unique_ptr<AppcastUpdateChecker> m_checker;
};
