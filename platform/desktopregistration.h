#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Makes the desktop hand the program's URL scheme, its documents and the images it opens to it: a
// desktop entry in $XDG_DATA_HOME/applications and a shared-mime-info package for the document type,
// each written only when its text changed, the desktop's caches refreshed for what changed, and the
// program made the scheme's handler when no handler is set. The tools run one after another without
// being waited for; a missing tool is skipped.
class DesktopRegistration : public QObject
{
    Q_OBJECT

public:
    // `program` is the absolute path the desktop entry starts.
    explicit DesktopRegistration(const QString& program, const QString& urlScheme, QObject* parent = nullptr);
    // A tool still running is stopped.
    ~DesktopRegistration() override;

    // Writes the files and starts the tools; returns at once.
    void run();

    static QString desktopEntryPath();
    static QString mimePackagePath();
    QString desktopEntryText() const;
    static QByteArray mimePackageText();

    static inline const QString DesktopFileName = QStringLiteral("kestrelio.desktop");
    static inline const QString DocumentMimeType = QStringLiteral("application/x-kescapture");

signals:
    // The last tool has ended (or was skipped).
    void finished();

private:
    using Step = std::function<void()>;

    // Writes `content` through a save file unless the file holds it already; true when written.
    static bool writeIfChanged(const QString& path, const QByteArray& content);
    // Runs the tool, then `next` with its standard output; `next` runs at once when it is missing.
    void runTool(const QString& tool, const QStringList& arguments, const std::function<void(QString)>& next);
    QString schemeMimeType() const;

    QString m_program;
    QString m_urlScheme;
    bool m_entryChanged = false;
    bool m_packageChanged = false;
};
