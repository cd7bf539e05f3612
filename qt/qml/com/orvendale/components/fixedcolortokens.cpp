/*
 * Builds the colour set, whose values come from the header's member initialisers.
 */
#include "fixedcolortokens.h"

FixedColorTokens::FixedColorTokens(QObject* parent)
    : QObject(parent)
{
}
