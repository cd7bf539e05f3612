#pragma once

#include "mimeapplications.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>


// Hands one file to another application: a menu above a point on screen lists the applications that open
// the file's type (the default first) and, when the desktop has it, "Email". Reports how the share ended.
class ShareManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isShareAvailable READ isShareAvailable CONSTANT)

public:
    explicit ShareManager(QObject* parent = nullptr);
    ~ShareManager() override;

    // True when something opens PNG images or xdg-email exists; looked up once per process.
    bool isShareAvailable() const;
    // `anchorPoint` in global logical coordinates; the menu opens above it.
    Q_INVOKABLE void showSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint);
    // The menu while it is open.
    QMenu* panel() const { return m_panel; }

signals:
    void shareCompleted(const QString& service);
    void shareFailed(const QString& error);
    void shareCancelled();

private:
    void showLinuxSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint);
    void addApplication(QMenu* menu, const MimeApplications::Application& application, const QString& filePath);
    void addEmail(QMenu* menu, const QString& filePath);
    void launch(const QString& service, const QStringList& command, const QString& workingDirectory);
    void dropPanel();

    QPointer<QMenu> m_panel;
    bool m_chosen = false;
};
