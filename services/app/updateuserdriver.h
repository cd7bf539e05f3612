#pragma once

#include "appcastitem.h"

#include <QString>

#include <functional>

// Shows the updater's dialogs and hands the user's answers back. Each show call answers through its
// callback exactly once, now or later; the driver drops unanswered dialogs when it is destroyed.
class UpdateUserDriver
{
public:
    // The numbers are the delegate's choices.
    enum class Choice { Skip = 0, Install = 1, Dismiss = 2 };
    using ChoiceReply = std::function<void(Choice)>;
    using Acknowledged = std::function<void()>;

    virtual ~UpdateUserDriver() = default;

    // userInitiated is false for a scheduled check.
    virtual void showUpdateFound(const AppcastItem& item, const QString& runningVersion, bool userInitiated,
                                 ChoiceReply reply) = 0;
    virtual void showUpToDate(const QString& runningVersion, Acknowledged acknowledged) = 0;
    virtual void showUpdaterError(const QString& message, Acknowledged acknowledged) = 0;
};
