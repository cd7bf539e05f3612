#include "displaytitle.h"

#include <QTextBoundaryFinder>

QString DisplayTitle::elided(const QString& title)
{
    if (title.size() <= MaxLength)
        return title;
    // The cut leaves room for the ellipsis. Only the head is looked at: the boundary lies before the cut.
    const qsizetype cut = MaxLength - 1;
    const QString head = title.left(cut + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(cut);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    qsizetype kept = graphemes.position();
    // One grapheme longer than the whole cut (a pile of combining marks) is cut between code points.
    if (kept <= 0)
        kept = head.at(cut - 1).isHighSurrogate() ? cut - 1 : cut;
    return head.left(kept) + QChar(0x2026);
}
