#pragma once

#include "filedialogbackend.h"

#include <QDBusMessage>
#include <QString>

// The desktop's file chooser through the freedesktop portal (org.freedesktop.portal.FileChooser): the
// call returns a request object, whose Response signal carries the user's answer. Unavailable when no
// portal on the session bus answers the call.
class PortalFileDialog : public FileDialogBackend
{
    Q_OBJECT

public:
    explicit PortalFileDialog(QObject* parent = nullptr);
    ~PortalFileDialog() override;

    void open(const FileDialogRequest& request) override;
    void close() override;

private slots:
    // Takes the whole message: the results carry variants QtDBus may not have registered yet.
    void onResponse(const QDBusMessage& message);

private:
    void listenOn(const QString& requestPath);
    void stopListening();
    void end(const FileDialogResult& result);

    FileDialogRequest m_request;
    QString m_requestPath;
    quint64 m_generation = 0;
};
