#pragma once

#include "optionitem.h"

#include <QList>
#include <QMetaType>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The value of a multi-choice toggle group: the selected option indices, in selection order.
struct ToggleOption
{
    Q_GADGET
    QML_VALUE_TYPE(toggleOption)

    Q_PROPERTY(QVariantList indices MEMBER indices)
    Q_PROPERTY(QList<OptionItem> options MEMBER options)

public:
    QVariantList indices;
    QList<OptionItem> options;

    friend bool operator==(const ToggleOption& a, const ToggleOption& b)
    {
        return a.indices == b.indices && a.options == b.options;
    }
};
