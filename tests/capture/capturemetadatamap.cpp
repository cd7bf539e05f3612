/*
 * Turns plain sizes, a rectangle and a ratio into the nested CBOR map, with one frameData entry
 * per size in list order.
 */
#include "capturemetadatamap.h"

#include "cborserializationutils.h"

#include <QCborArray>
#include <QUuid>

// The ratio is taken as a raw CBOR value and stored unchecked, so a caller can also pass one that
// is not a number.
QCborMap captureMetadataMap(const QList<QSize>& frameSizes, const QRect& selection, const QCborValue& devicePixelRatio)
{
    QCborArray frames;
    for (qsizetype i = 0; i < frameSizes.size(); ++i) {
        QCborMap frame;
        // The list position doubles as the disk index, so three sizes give indices 0, 1 and 2.
        frame.insert(QStringLiteral("diskIndex"), i);
        frame.insert(QStringLiteral("width"), frameSizes.at(i).width());
        frame.insert(QStringLiteral("height"), frameSizes.at(i).height());
        frames.append(frame);
    }
    QCborMap map;
    // A new id on each call: two maps built from the same arguments still differ.
    map.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    map.insert(QStringLiteral("frameData"), frames);
    map.insert(QStringLiteral("selectionMask"), CborSerializationUtils::serializeRect(selection));
    map.insert(QStringLiteral("currentSelection"), CborSerializationUtils::serializeRect(selection));
    map.insert(QStringLiteral("devicePixelRatio"), devicePixelRatio);
    return map;
}
