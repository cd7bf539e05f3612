/*
 * Constructs the tokens, whose values come from the class's member initializers.
 */
#include "animationtokens.h"

AnimationTokens::AnimationTokens(QObject* parent)
    : QObject(parent)
{
}
