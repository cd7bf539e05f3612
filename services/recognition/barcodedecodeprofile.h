#pragma once

#include <QList>
#include <QtGlobal>

// Where one decode spent its time, in nanoseconds: the decoder's own steps and each library read.
struct BarcodeDecodeProfile
{
    qint64 greyConversionNs = 0;
    qint64 histogramNs = 0;
    qint64 summedAreaTablesNs = 0;
    qint64 paintingNs = 0;
    qint64 inversionNs = 0;
    QList<qint64> libraryReadNs;

    qint64 ownWorkNs() const { return greyConversionNs + histogramNs + summedAreaTablesNs + paintingNs + inversionNs; }
    qint64 libraryReadsNs() const
    {
        qint64 total = 0;
        for (const qint64 read : libraryReadNs)
            total += read;
        return total;
    }
};
