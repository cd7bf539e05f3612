/*
 * Declares a list model that QML reads through named roles and changes through record and clear.
 * Row numbers equal positions in m_entries, and both the list and its file are updated within the
 * same call.
 */
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The codes the user copied or opened from a scan, newest first, at most 50, kept in a JSON file across
// runs. Wi-Fi credentials and one-time-password set-up codes are never kept.
class CodeHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Created by the shell, seen as the context property codeHistoryModel")

public:
    // A new role needs a case in data() and a name in roleNames(), or QML cannot read it.
    enum Roles {
        PayloadRole = Qt::UserRole + 1,
        FormatRole,
        ActionUrlRole,
        IsUrlRole,
        LastUsedRole,
        MenuLabelRole,
    };
    Q_ENUM(Roles)

    static constexpr int MaxEntries = 50;

    // Reads the file at path at once; later saves go to the same path.
    explicit CodeHistoryModel(const QString& path, QObject* parent = nullptr);

    int count() const { return int(m_entries.size()); }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    Q_INVOKABLE void record(const QString& text, const QString& format);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void refreshLabels();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    static bool isSensitivePayload(const QString& text);
    // The time is passed in, so the result does not depend on the clock.
    static QString menuLabel(const QString& text, const QDateTime& lastUsed, const QDateTime& now);
    static QString relativeTimeLabel(const QDateTime& then, const QDateTime& now);

signals:
    void countChanged();
    void enabledChanged();

private:
    struct Entry
    {
        QString text;
        QString format;
        // Invalid when the file held no readable time; the entry is kept all the same.
        QDateTime lastUsed;
    };

    void load();
    void save() const;

    QString m_path;
    QList<Entry> m_entries;
    // Starts on at each launch, since the file holds entries only.
    bool m_enabled = true;
};
