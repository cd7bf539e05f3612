#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One run of the card's instruction: plain text, or an argument that stands out.
struct PermissionCardTextRun
{
    QString text;
    bool argument = false;

    bool operator==(const PermissionCardTextRun& other) const = default;
};

// Splits a translated template at "%1".."%9" into plain runs and argument runs (arguments count from
// 1; a missing one, %0 included, is empty). Empty runs are left out.
QList<PermissionCardTextRun> makeCardText(const QString& templateText, const QStringList& arguments);

// The card's texts in the user's language, for kind 0 (screen recording) or 1 (accessibility).
QString permissionCardPermissionName(int kind);
QList<PermissionCardTextRun> permissionCardInstruction(const QString& appName, int kind);
QList<PermissionCardTextRun> permissionCardAllowedText(const QString& appName, int kind);
