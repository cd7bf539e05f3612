/*
 * Hands the parent to QObject, whose ownership rules then apply.
 */
#include "appupdater.h"

AppUpdater::AppUpdater(QObject* parent)
    : QObject(parent)
{
}
