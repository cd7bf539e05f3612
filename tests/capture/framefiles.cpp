/*
 * Writes small numbered PNG files for a model and reads the numbers back from a folder's file
 * names.
 */
#include "framefiles.h"

#include "capturemodel.h"

#include <QDir>
#include <QImage>

#include <algorithm>

// Ends with an empty list at the first file that cannot be saved; the files written before it stay
// in the folder.
QList<FrameData> writeFrameFiles(CaptureModel& model, const QList<QColor>& colours, const QSize& size,
                                 int firstDiskIndex)
{
    const QString folder = model.ensureTempFramesDir();
    QList<FrameData> frames;
    for (int i = 0; i < colours.size(); ++i) {
        FrameData frame;
        frame.size = size;
        frame.diskIndex = firstDiskIndex + i;
        // Timestamps rise by one per frame from 1000, in the same order as the disk indices.
        frame.timestamp = 1000 + i;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(colours.at(i));
        if (!image.save(folder + QStringLiteral("/%1.png").arg(frame.diskIndex)))
            return {};
        frames.append(frame);
    }
    return frames;
}

QList<int> numberedFrameFiles(const QString& folder)
{
    QList<int> indices;
    const QStringList names =
        QDir(folder).entryList(QStringList{QStringLiteral("*.png"), QStringLiteral("*.webp")}, QDir::Files);
    for (const QString& name : names) {
        bool numbered = false;
        // "12.webp" gives 12, while a name that is not a number is skipped.
        const int index = QFileInfo(name).completeBaseName().toInt(&numbered);
        if (numbered)
            indices.append(index);
    }
    // The directory lists by name, which would put 10 before 2.
    std::sort(indices.begin(), indices.end());
    return indices;
}
