#include "keysequencetext.h"

#include <QStringList>

#include <array>
#include <utility>

namespace KeySequenceText {

namespace {

struct NamedKey
{
    QLatin1StringView name;
    Qt::Key key;
};

constexpr std::array<NamedKey, 14> kNamedKeys{{
    {QLatin1StringView("Space"), Qt::Key_Space},
    {QLatin1StringView("Enter"), Qt::Key_Return},
    {QLatin1StringView("Tab"), Qt::Key_Tab},
    {QLatin1StringView("Backspace"), Qt::Key_Backspace},
    {QLatin1StringView("Delete"), Qt::Key_Delete},
    {QLatin1StringView("Home"), Qt::Key_Home},
    {QLatin1StringView("End"), Qt::Key_End},
    {QLatin1StringView("PageUp"), Qt::Key_PageUp},
    {QLatin1StringView("PageDown"), Qt::Key_PageDown},
    {QLatin1StringView("Left"), Qt::Key_Left},
    {QLatin1StringView("Right"), Qt::Key_Right},
    {QLatin1StringView("Up"), Qt::Key_Up},
    {QLatin1StringView("Down"), Qt::Key_Down},
    {QLatin1StringView("Print"), Qt::Key_Print},
}};

constexpr int kFunctionKeys = 12;

bool isLetterOrDigit(int qtKey)
{
    return (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9);
}

std::optional<Qt::KeyboardModifier> modifierNamed(QStringView name, Qt::KeyboardModifier qtCommandModifier)
{
    const auto is = [name](const char* word) { return name.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0; };
    if (is("Meta") || is("Cmd"))
        return qtCommandModifier;
    if (is("Ctrl"))
        return qtCommandModifier == Qt::ControlModifier ? Qt::MetaModifier : Qt::ControlModifier;
    if (is("Alt"))
        return Qt::AltModifier;
    if (is("Shift"))
        return Qt::ShiftModifier;
    return std::nullopt;
}

std::optional<Qt::Key> keyNamed(QStringView name)
{
    if (name.size() == 1 && isLetterOrDigit(name.front().toUpper().unicode()))
        return Qt::Key(name.front().toUpper().unicode());
    for (const NamedKey& named : kNamedKeys) {
        if (name.compare(named.name, Qt::CaseInsensitive) == 0)
            return named.key;
    }
    if (name.size() > 1 && name.front().toUpper() == QLatin1Char('F')) {
        const QStringView digits = name.sliced(1);
        const int number = digits.toInt();
        if (number >= 1 && number <= kFunctionKeys && digits == QString::number(number))
            return Qt::Key(Qt::Key_F1 + number - 1);
    }
    return std::nullopt;
}

}

std::optional<QKeyCombination> read(const QString& text, Qt::KeyboardModifier qtCommandModifier)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('+'));
    const std::optional<Qt::Key> key = keyNamed(QStringView(parts.last()).trimmed());
    if (!key)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<Qt::KeyboardModifier> modifier = modifierNamed(QStringView(parts[i]).trimmed(),
                                                                           qtCommandModifier);
        if (!modifier || modifiers.testFlag(*modifier))
            return std::nullopt;
        modifiers |= *modifier;
    }
    return QKeyCombination(modifiers, *key);
}

QKeySequence sequence(const QString& text)
{
    const std::optional<QKeyCombination> combination = read(text);
    return combination ? QKeySequence(*combination) : QKeySequence();
}

QString keyName(int qtKey)
{
    if (isLetterOrDigit(qtKey))
        return QString(QChar(qtKey));
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    if (qtKey == Qt::Key_Enter)
        qtKey = Qt::Key_Return;
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == qtKey)
            return named.name;
    }
    return {};
}

namespace {

// The modifiers as the user reads them, in the order the program shows them, then the key.
QStringList shownNames(const QKeyCombination& combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const std::array<std::pair<Qt::KeyboardModifier, QString>, 4> modifierNames{{
        {KeyConvention::controlModifier(), QStringLiteral("Ctrl")},
        {KeyConvention::commandModifier(), KeyConvention::commandKeyName()},
        {Qt::AltModifier, QStringLiteral("Alt")},
        {Qt::ShiftModifier, QStringLiteral("Shift")},
    }};
    QStringList names;
    for (const auto& [modifier, name] : modifierNames) {
        if (modifiers.testFlag(modifier))
            names.append(name);
    }
    names.append(keyName(combination.key()));
    return names;
}

}

QStringList keyCaps(const QString& text, int capCount)
{
    QStringList caps(qMax(0, capCount));
    const std::optional<QKeyCombination> combination = read(text);
    if (!combination || caps.isEmpty())
        return caps;
    QStringList names = shownNames(*combination);
    if (names.size() > caps.size()) {
        const qsizetype joined = names.size() - caps.size() + 1;
        names = QStringList{names.mid(0, joined).join(QLatin1Char('+'))} + names.mid(joined);
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        caps[caps.size() - names.size() + i] = names.at(i);
    return caps;
}

QString shownText(const QString& text)
{
    const std::optional<QKeyCombination> combination = read(text);
    return combination ? shownNames(*combination).join(QLatin1Char('+')) : QString();
}

}
