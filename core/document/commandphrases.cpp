/*
 * Turns internal names into the words an undo or redo text shows. A property name is looked up
 * first in a fixed table, whose phrase is translated, and otherwise goes to the splitter that type
 * names use directly. The splitter's result is built from the name itself and is not translated.
 */
#include "commandphrases.h"

#include <QCoreApplication>
#include <QHash>

namespace CommandPhrases {

namespace {

// Where the words of the name would not say what the user changed.
const QHash<QString, const char*>& knownProperties()
{
    // QT_TRANSLATE_NOOP only marks the phrases for extraction, so the table holds the source
    // texts. They are translated at each lookup, which lets a change of language take effect
    // although the table is built once.
    static const QHash<QString, const char*> phrases{
        {QStringLiteral("windowChrome"), QT_TRANSLATE_NOOP("CommandPhrases", "Window Style")},
        {QStringLiteral("artboardRect"), QT_TRANSLATE_NOOP("CommandPhrases", "Artboard Size")},
        {QStringLiteral("artboardShadow"), QT_TRANSLATE_NOOP("CommandPhrases", "Shadow")},
        {QStringLiteral("backgroundFill"), QT_TRANSLATE_NOOP("CommandPhrases", "Background")},
        {QStringLiteral("paddingTop"), QT_TRANSLATE_NOOP("CommandPhrases", "Top Padding")},
        {QStringLiteral("paddingRight"), QT_TRANSLATE_NOOP("CommandPhrases", "Right Padding")},
        {QStringLiteral("paddingBottom"), QT_TRANSLATE_NOOP("CommandPhrases", "Bottom Padding")},
        {QStringLiteral("paddingLeft"), QT_TRANSLATE_NOOP("CommandPhrases", "Left Padding")},
        {QStringLiteral("frameRotation"), QT_TRANSLATE_NOOP("CommandPhrases", "Rotation")},
        {QStringLiteral("frameFlipX"), QT_TRANSLATE_NOOP("CommandPhrases", "Horizontal Flip")},
        {QStringLiteral("frameFlipY"), QT_TRANSLATE_NOOP("CommandPhrases", "Vertical Flip")},
        {QStringLiteral("strokeWidth"), QT_TRANSLATE_NOOP("CommandPhrases", "Width")},
        {QStringLiteral("fontName"), QT_TRANSLATE_NOOP("CommandPhrases", "Font")},
        {QStringLiteral("hasDoubleHead"), QT_TRANSLATE_NOOP("CommandPhrases", "Double Head")},
        {QStringLiteral("thinning"), QT_TRANSLATE_NOOP("CommandPhrases", "Pressure")},
        {QStringLiteral("intensity"), QT_TRANSLATE_NOOP("CommandPhrases", "Strength")},
        {QStringLiteral("effectType"), QT_TRANSLATE_NOOP("CommandPhrases", "Effect")},
        {QStringLiteral("textFormatting"), QT_TRANSLATE_NOOP("CommandPhrases", "Formatting")},
        {QStringLiteral("variableAxes"), QT_TRANSLATE_NOOP("CommandPhrases", "Font Weight")},
    };
    return phrases;
}

// "headLengthRatio" and "sticky_note" become "Head Length Ratio" and "Sticky Note".
QString words(const QString& name)
{
    QString phrase;
    bool startWord = true;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(' ')) {
            startWord = true;
            continue;
        }
        // A capital starts a word only after a lower-case letter, so a run of capitals stays
        // together: "URLPath" stays "URLPath". A digit starts one only after a letter: "corner12"
        // becomes "Corner 12". Leading or repeated separators add no extra spaces.
        const bool upperAfterLower = c.isUpper() && i > 0 && name.at(i - 1).isLower();
        const bool digitAfterLetter = c.isDigit() && i > 0 && name.at(i - 1).isLetter();
        if ((startWord || upperAfterLower || digitAfterLetter) && !phrase.isEmpty())
            phrase += QLatin1Char(' ');
        phrase += startWord || upperAfterLower ? c.toUpper() : c;
        startWord = false;
    }
    return phrase;
}

}

// An unknown name still gives a readable phrase, so a new property needs a table entry only where
// its own words would mislead or a translation is wanted.
QString property(const QString& propertyName)
{
    const auto known = knownProperties().constFind(propertyName);
    if (known != knownProperties().cend())
        return QCoreApplication::translate("CommandPhrases", known.value());
    return words(propertyName);
}

QString annotationType(const QString& type)
{
    return words(type);
}

}
