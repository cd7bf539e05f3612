/*
 * Builds the card's sentences as runs, so that the inserted names can look different from the text
 * around them. The sentence functions translate a template first and then pass it to
 * makeCardText(), which leaves the place of each argument to the translation.
 */
#include "x11/permissioncardtext.h"

#include <QCoreApplication>

QList<PermissionCardTextRun> makeCardText(const QString& templateText, const QStringList& arguments)
{
    QList<PermissionCardTextRun> runs;
    const auto append = [&runs](const QString& text, bool argument) {
        if (!text.isEmpty())
            runs.append({text, argument});
    };
    qsizetype plainStart = 0;
    // The loop stops one short of the end, so a final "%" stays plain text.
    for (qsizetype i = 0; i + 1 < templateText.size(); ++i) {
        const QChar digit = templateText.at(i + 1);
        if (templateText.at(i) != QLatin1Char('%') || digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            continue;
        append(templateText.mid(plainStart, i - plainStart), false);
        // "%1" gives index 0 and "%0" gives -1, which the next line turns into an empty run that
        // append() drops.
        const int index = digit.unicode() - '1';
        append(index >= 0 && index < arguments.size() ? arguments.at(index) : QString(), true);
        // Scanning goes on after the digit and never enters an argument, so a "%2" inside an app
        // name stays as it is.
        plainStart = i + 2;
        ++i;
    }
    append(templateText.mid(plainStart), false);
    return runs;
}

// The names of the permissions in the system settings that the card's steps were written for.
QString permissionCardPermissionName(int kind)
{
    return kind == 1 ? QCoreApplication::translate("PermissionCard", "Accessibility")
                     : QCoreApplication::translate("PermissionCard", "Screen Recording");
}

QList<PermissionCardTextRun> permissionCardInstruction(const QString& appName, int kind)
{
    return makeCardText(QCoreApplication::translate("PermissionCard", "Drag %1 to the list above to allow %2"),
                        {appName, permissionCardPermissionName(kind)});
}

QList<PermissionCardTextRun> permissionCardAllowedText(const QString& appName, int kind)
{
    return makeCardText(QCoreApplication::translate("PermissionCard", "%1 is allowed"),
                        {appName, permissionCardPermissionName(kind)});
}
