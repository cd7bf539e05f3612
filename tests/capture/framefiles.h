#pragma once

#include "framedata.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

class CaptureModel;

// Writes one flat PNG per colour into the model's frames folder as "<diskIndex>.png", the way frames look
// once written, and returns their records (no write pending). The disk indices count up from firstDiskIndex.
QList<FrameData> writeFrameFiles(CaptureModel& model, const QList<QColor>& colours, const QSize& size,
                                 int firstDiskIndex = 0);

// The disk indices of the numbered frame files in a folder, in ascending order.
QList<int> numberedFrameFiles(const QString& folder);
