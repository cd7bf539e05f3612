/*
 * Classifies characters by Unicode category and direction, and uses that to make a name fit for
 * display inside a sentence.
 */
#include "noticetext.h"

namespace NoticeText {

namespace {

constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);

bool isBreakOrControl(QChar character)
{
    return character.category() == QChar::Other_Control || character.category() == QChar::Separator_Line
        || character.category() == QChar::Separator_Paragraph;
}

bool isRightToLeft(QChar character)
{
    const QChar::Direction direction = character.direction();
    return direction == QChar::DirR || direction == QChar::DirAL;
}

}

bool isBidirectionalControl(QChar character)
{
    const char16_t code = character.unicode();
    return code == 0x061c || code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e)
        || (code >= 0x2066 && code <= 0x2069);
}

QString name(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    bool isolate = false;
    for (const QChar character : text) {
        if (isBreakOrControl(character))
            shown += QLatin1Char(' ');
        else if (isBidirectionalControl(character))
            isolate = true;
        else
            shown += character;
        // Right-to-left letters stay in the text, unlike the controls, but ask for isolation all
        // the same.
        isolate = isolate || isRightToLeft(character);
    }
    // First-strong lets the name's own first strong letter set its direction; the closing mark
    // ends that before the sentence goes on.
    return isolate ? kFirstStrongIsolate + shown + kPopDirectionalIsolate : shown;
}

}
