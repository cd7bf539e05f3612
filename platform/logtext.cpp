/*
 * Passes text from the user interface to the logger's own quoting rule.
 */
#include "logtext.h"

#include "logger.h"

QString LogText::quoted(const QString& text)
{
    return Logger::quoted(text);
}
