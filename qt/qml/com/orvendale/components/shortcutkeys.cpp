/*
 * Gathers the platform's bindings of a standard action as text, then appends the extra key unless
 * it is already there.
 */
#include "shortcutkeys.h"

#include <QKeySequence>

QStringList ShortcutKeys::standardKeys(int standardKey, const QString& extraKey) const
{
    QStringList keys;
    const QList<QKeySequence> bindings =
        QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standardKey));
    for (const QKeySequence& binding : bindings) {
        const QString key = binding.toString(QKeySequence::PortableText);
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    // Parsed and written out again so that the extra key is spelled like the bindings, since
    // contains() compares plain text.
    const QString extra = QKeySequence(extraKey, QKeySequence::PortableText).toString(QKeySequence::PortableText);
    if (!extra.isEmpty() && !keys.contains(extra))
        keys.append(extra);
    return keys;
}
