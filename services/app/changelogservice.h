#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Renders the release notes compiled into the program as rich text for the changelog window: only
// released versions, each title with its date below it, empty sections dropped, thin rules between
// releases. The notes are read once per run.
class ChangelogService : public QObject
{
    Q_OBJECT

public:
    static inline const QString ResourcePath = QStringLiteral(":/qt/qml/com/orvendale/components/CHANGELOG.md");

    explicit ChangelogService(QObject* parent = nullptr);

    Q_INVOKABLE QString html(const QString& fontFamily, int baseFontPixelSize, const QString& dividerColor) const;
    QString rawChangelog() const;

    // The index of the first "## [version]" line that is not the Unreleased section, or -1.
    static qsizetype firstReleaseLine(const QStringList& lines);
    // The released part of the notes in the shape the renderer expects, or "" without any release.
    static QString sanitize(const QString& markdown);
    static QString renderHtml(const QString& markdown, const QString& fontFamily, int baseFontPixelSize,
                              const QString& dividerColor);

private:
    mutable QString m_changelog;
    mutable bool m_loaded = false;
};
