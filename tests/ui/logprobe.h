#pragma once

#include "uitestsupport.h"

#include <QObject>
#include <QStringList>

#include <memory>

// The UI logger's lines, offered to Qt Quick tests. Collecting starts with start(), which a test calls
// once the test runner has installed its own message handler, so that both see every message.
class LogProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void start()
    {
        if (!m_collector)
            m_collector = std::make_unique<UiTest::LogCollector>();
    }

    // "[LEVEL] [category] message" of each line of the category since start() or clear().
    Q_INVOKABLE QStringList linesOf(const QString& category) const
    {
        return m_collector ? m_collector->linesOf(category) : QStringList();
    }

    Q_INVOKABLE void clear()
    {
        if (m_collector)
            m_collector->lines.clear();
    }

private:
    std::unique_ptr<UiTest::LogCollector> m_collector;
};
