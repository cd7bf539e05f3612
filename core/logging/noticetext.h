#pragma once

#include <QChar>
#include <QString>

// Text from a file, a folder or another program as a sentence shown to the user holds it.
namespace NoticeText {

// The marks, embeddings, overrides and isolates that reorder how the text around them is shown.
bool isBidirectionalControl(QChar character);

// The name as a sentence shows it: its bidirectional controls taken out and its other control characters
// shown as spaces, so that it can neither reorder the sentence around it nor break it into lines; a name
// with right-to-left text, or that held controls, stands isolated, so that it stays in its place.
QString name(const QString& text);

}
