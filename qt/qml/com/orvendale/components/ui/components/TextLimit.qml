import QtQuick

// Holds an edit field to a number of UTF-16 code units. Text past the limit from a shorter one (a paste
// that overshoots) is cut at the limit, never inside a surrogate pair; more text at the limit is taken
// back. Either way the caret goes to the end.
QtObject {
    id: limit

    required property TextEdit field
    required property int maxLength
    // The field's text as last accepted.
    property string previousText

    // Whether the field's text stands as it is.
    function apply(): bool {
        const text = field.text
        if (text.length <= maxLength) {
            previousText = text
            return true
        }
        const kept = previousText.length < maxLength ? _cut(text, maxLength) : previousText
        previousText = kept
        field.text = kept
        field.cursorPosition = kept.length
        return false
    }

    // The first count code units, one fewer where the last would part a surrogate pair.
    function _cut(text: string, count: int): string {
        const last = text.charCodeAt(count - 1)
        return text.substring(0, last >= 0xD800 && last <= 0xDBFF ? count - 1 : count)
    }
}
