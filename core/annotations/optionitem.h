#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One choice of a toggle group. Options sharing a non-empty group exclude each other.
struct OptionItem
{
    Q_GADGET
    QML_VALUE_TYPE(optionItem)

    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString group MEMBER group)

public:
    QString label;
    QString icon;
    QString group;

    friend bool operator==(const OptionItem& a, const OptionItem& b)
    {
        return a.label == b.label && a.icon == b.icon && a.group == b.group;
    }
};
