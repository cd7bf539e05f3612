#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Stands in for the shell's websiteLinks: records every link it is asked to open, and opens none.
class RecordingWebsiteLinks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    using QObject::QObject;

    QVariantList calls() const { return m_calls; }

    Q_INVOKABLE bool open(const QString& path, const QString& source)
    {
        m_calls.append(QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("source"), source}});
        emit callsChanged();
        return false;
    }

    Q_INVOKABLE void clear()
    {
        m_calls.clear();
        emit callsChanged();
    }

signals:
    void callsChanged();

private:
    QVariantList m_calls;
};
