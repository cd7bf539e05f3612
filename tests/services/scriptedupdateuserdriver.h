#pragma once

#include "updateuserdriver.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A user driver for tests: records what the updater shows and answers as the test says, at once
// (answer set) or when the test calls answerPending().
class ScriptedUpdateUserDriver : public UpdateUserDriver
{
public:
    struct Script
    {
        std::optional<Choice> answer = Choice::Dismiss;
        QList<QString> shown;  // "found <version> <manual|scheduled>", "up to date", "error: <message>"
        ChoiceReply pendingChoice;
        Acknowledged pendingAcknowledge;
    };

    explicit ScriptedUpdateUserDriver(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    {
    }

    void showUpdateFound(const AppcastItem& item, const QString&, bool userInitiated, ChoiceReply reply) override
    {
        m_script->shown.append(QStringLiteral("found %1 %2").arg(item.version, userInitiated ? "manual" : "scheduled"));
        if (m_script->answer)
            reply(*m_script->answer);
        else
            m_script->pendingChoice = reply;
    }

    void showUpToDate(const QString&, Acknowledged acknowledged) override
    {
        m_script->shown.append(QStringLiteral("up to date"));
        acknowledge(acknowledged);
    }

    void showUpdaterError(const QString& message, Acknowledged acknowledged) override
    {
        m_script->shown.append(QStringLiteral("error: ") + message);
        acknowledge(acknowledged);
    }

private:
    void acknowledge(const Acknowledged& acknowledged)
    {
        if (m_script->answer)
            acknowledged();
        else
            m_script->pendingAcknowledge = acknowledged;
    }

    std::shared_ptr<Script> m_script;
};
