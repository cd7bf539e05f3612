#pragma once

#include <QImage>

#include <memory>
#include <vector>

class GreyLevelHistogram;

// The lifted copy of a dark grey image: every large dark area that is not at the ink level is painted
// white, so a code in dark ink on a dark page stands on white. An area is large where a 25 x 25 window
// (cut off at the image edges) fits inside it; the painted area is those windows grown by one pixel.
class BackgroundLift
{
public:
    // Finds the areas to paint.
    BackgroundLift(const QImage& grey, const GreyLevelHistogram& histogram);

    // A copy of the grey image with those areas white.
    QImage paintedCopy() const;

private:
    // Replaces m_mask by the window test over it: all set (erosion) or any set (dilation).
    void applyWindowTest(int radius, bool requireAll);

    QImage m_grey;
    // Only the leading row and column are zeroed: every other cell is written before it is read.
    std::unique_ptr<quint32[]> m_table;
    std::vector<uchar> m_mask;
};
