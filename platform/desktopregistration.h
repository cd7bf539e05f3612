#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Makes the desktop hand the program's URL scheme and its documents to it, and thumbnail its documents:
// a desktop entry in $XDG_DATA_HOME/applications, a shared-mime-info package for the document type and
// a thumbnailer entry for the thumbnailer beside the program. Each is made from the file an install
// puts in place, written only when its text changed, and left out (one written earlier removed) where
// $XDG_DATA_DIRS holds an installed one of the same name; a file of that name that is not ours stays
// as it is. The desktop's caches are refreshed for what changed, and the program is made the scheme's
// handler when no handler is set. The tools run one after another without being waited for; a missing
// tool is skipped.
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
    static QString thumbnailerEntryPath();
    QString desktopEntryText() const;
    static QByteArray mimePackageText();
    // Empty when no thumbnailer lies beside the program.
    QString thumbnailerEntryText() const;
    QString thumbnailerPath() const;

    static inline const QString DesktopFileName = QStringLiteral("kestrelio.desktop");
    static inline const QString DocumentMimeType = QStringLiteral("application/x-kescapture");
    // The key that tells an entry the program wrote for this user from one installed or made by hand.
    static inline const QString PerUserKey = QStringLiteral("X-Kestrelio-PerUser");

signals:
    // The last tool has ended (or was skipped).
    void finished();

private:
    // Puts `content` at `relativePath` under $XDG_DATA_HOME, or removes the file written there earlier
    // when `content` is empty or an installed one exists; true when the file changed.
    static bool place(const QString& relativePath, const QByteArray& content);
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
