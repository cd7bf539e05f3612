/*
 * Builds documents around generated or metadata-only captures, changes their state directly, and
 * measures the pictures a test grabs of them. Patterns and rendered text are saved as PNGs in a
 * scratch folder and loaded from there into a capture or an asset manager, so their pixels reach
 * an engine through the two image providers held here. Each new document passes through adopt(),
 * which keeps it until release(), and QML gets only a plain pointer. The measuring methods take a
 * grab as a QVariant holding a QImage and convert it to one known pixel format before they read or
 * compare texels.
 */
#include "canvasfixture.h"

#include "assetmanager.h"
#include "compositionmodel.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "exportactivity.h"
#include "linux/tesseracttextdetector.h"
#include "textprobe.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>

namespace {

// Serves one of the fixture's providers to one engine, which owns this forwarder and not the images behind it.
class ForwardingImageProvider : public QQuickImageProvider
{
public:
    // The Image type makes the engine call requestImage(), the one request that is forwarded.
    explicit ForwardingImageProvider(QQuickImageProvider* target)
        : QQuickImageProvider(QQuickImageProvider::Image)
        , m_target(target)
    {
    }

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        return m_target->requestImage(id, size, requestedSize);
    }

private:
    // Not owned: the target has to outlive each engine that holds this forwarder.
    QQuickImageProvider* m_target;
};

// A terminal's lines in its usual monospace face at a screen's usual size.
void drawTerminalText(QImage* image, QColor background, QColor ink)
{
    static const QStringList lines = {
        QStringLiteral("user@workstation:~$ cat /etc/hostname"),
        QStringLiteral("export DATABASE_PASSWORD=hunter2orange"),
        QStringLiteral("Welcome to the backup server, Margaret"),
        QStringLiteral("Account number 4711 0815 2026 balance"),
        QStringLiteral("drwxr-xr-x 12 root staff 4096 Documents"),
        QStringLiteral("Connection closed by remote host"),
        QStringLiteral("ssh deploy@production.example.org"),
        QStringLiteral("Password accepted for customer records"),
    };
    // The fill comes first because a new QImage has undefined pixels and the text covers only some
    // of them.
    image->fill(background);
    QPainter painter(image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(ink);
    // The value 24 is the baseline of the first line, and later ones follow at the font's height
    // plus 3 pixels. Lines that fall below the image or run past its right edge are clipped, so a
    // small image shows only part of the text.
    const int lineHeight = QFontMetrics(font).height() + 3;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(12, 24 + i * lineHeight, lines[i]);
}

// Picks the drawing by name, and a name that matches none of the tests gets the four quadrants.
// The new image starts with undefined pixels, so each branch has to paint its whole area; a new
// pattern must do the same.
QImage patternImage(const QString& pattern, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    if (pattern == QLatin1String("terminallight")) {
        drawTerminalText(&image, Qt::white, Qt::black);
        return image;
    }
    if (pattern == QLatin1String("terminaldark")) {
        drawTerminalText(&image, QColor(30, 30, 36), QColor(220, 220, 220));
        return image;
    }
    if (pattern == QLatin1String("halfclear")) {
        image.fill(Qt::transparent);
        // The right part takes the remainder, so an odd width is still covered: at width 5 the
        // blue starts at column 2 and is 3 wide. The temporary painter ends with this statement,
        // before the image is returned.
        QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
        return image;
    }
    if (pattern == QLatin1String("checkerboard")) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        return image;
    }
    if (pattern == QLatin1String("mosaic")) {
        // Integer division groups the pixels into tiles of 7, and the parity of the tile sum picks
        // one of two colour ramps. Pixel (0, 0) gives (0, 0, 220), while (7, 0) lies in the next
        // tile and gives (248, 40, 255).
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, (x / 7 + y / 7) % 2 == 0 ? qRgb(x % 256, y % 256, 220)
                                                               : qRgb(255 - x % 256, 40, 255 - y % 256));
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Baselines lie at 30, 90, 150 and so on, so an image 30 pixels high or less gets no text.
        for (int y = 30; y < height; y += 60)
            painter.drawText(10, y, QStringLiteral("Account 4711-0815 secret"));
        return image;
    }
    QPainter painter(&image);
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, Qt::red);
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, Qt::green);
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, Qt::blue);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, Qt::yellow);
    return image;
}

// The grey levels at zoom times the size, dark ink on white, cut at the midpoint between the darkest
// level and the background's: how a reader sharpens a soft picture before reading it.
QImage sharpenedForReading(const QImage& image, int zoom)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // An empty region ends here, as the median and the extremes below need at least one level.
    if (grey.isNull())
        return grey;
    std::vector<uchar> levels;
    // Rows are copied one by one at the image's width, because scan lines may carry padding bytes
    // that would count as grey levels.
    for (int row = 0; row < grey.height(); ++row)
        levels.insert(levels.end(), grey.constScanLine(row), grey.constScanLine(row) + grey.width());
    // The median stands for the background, which holds as long as the text covers less than half
    // of the region. nth_element reorders the levels but drops none, so the minimum and maximum
    // can still be taken from them afterwards.
    const auto middle = levels.begin() + std::ptrdiff_t(levels.size() / 2);
    std::nth_element(levels.begin(), middle, levels.end());
    const bool darkBackground = *middle < 128;
    // Both levels are given as they will be after the inversion. With a median of 30 and a
    // brightest level of 220, paper is 225, ink is 35 and the cut is 130.
    const int paper = darkBackground ? 255 - *middle : *middle;
    const int ink = darkBackground ? 255 - *std::max_element(levels.begin(), levels.end())
                                   : *std::min_element(levels.begin(), levels.end());
    if (darkBackground)
        grey.invertPixels();
    const int cut = (ink + paper) / 2;
    // Scaling comes before the cut, so the blended levels between ink and paper decide where a
    // letter's edge falls at the larger size. Cutting first would enlarge hard pixel steps
    // instead.
    QImage scaled = grey.scaled(grey.size() * zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int row = 0; row < scaled.height(); ++row) {
        uchar* line = scaled.scanLine(row);
        for (int column = 0; column < scaled.width(); ++column)
            line[column] = line[column] < cut ? 0 : 255;
    }
    return scaled;
}

// 1 light, -1 dark, 0 neither.
int shade(QRgb texel)
{
    // Alpha scales the grey level, so a clear texel counts as dark whatever its colour. Opaque
    // white gives 255 and is light, while white at alpha 128 gives 128 and is neither. The texel
    // must not be premultiplied, or alpha would count twice.
    const int lightness = qGray(texel) * qAlpha(texel) / 255;
    return lightness > 160 ? 1 : (lightness < 96 ? -1 : 0);
}

}

CanvasFixture::CanvasFixture() = default;

void CanvasFixture::registerImageProvider(QQmlEngine* engine)
{
    // The engine deletes the providers added to it, so each engine gets forwarders of its own
    // while the real providers stay with the fixture and can serve several engines. The name
    // "capture" has to match the URL prefix that hasFrameImage() cuts off.
    engine->addImageProvider(QStringLiteral("capture"), new ForwardingImageProvider(&m_provider));
    engine->addImageProvider(QStringLiteral("media"), new ForwardingImageProvider(&m_mediaProvider));
}

QObject* CanvasFixture::adopt(Document* document)
{
    // The vector owns the document from here on. A parentless object returned from an invokable
    // method would otherwise pass to the JavaScript engine, whose garbage collector could delete
    // it a second time, hence the explicit C++ ownership.
    m_documents.emplace_back(document);
    QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
    return document;
}

QObject* CanvasFixture::newDocument(int width, int height, double devicePixelRatio)
{
    return adopt(new Document(DocumentTestSupport::makeCapture({{width, height}}, QRect(0, 0, width, height),
                                                               devicePixelRatio)));
}

QString CanvasFixture::writePattern(const QString& pattern, int width, int height)
{
    // The counter goes up before use and is shared with newTextDocument(), so each picture gets a
    // new file name and none overwrites the file of an earlier document or asset. A failed save
    // gives the empty string, which callers check.
    const QString path = m_scratch.filePath(QStringLiteral("frame%1.png").arg(++m_imageCount));
    return patternImage(pattern, width, height).save(path) ? path : QString();
}

QObject* CanvasFixture::newImageDocument(const QString& pattern, int width, int height)
{
    return newDocumentOfImageFile(writePattern(pattern, width, height));
}

QObject* CanvasFixture::newTextDocument(int pixelSize, bool paragraph)
{
    const QString path = m_scratch.filePath(QStringLiteral("frame%1.png").arg(++m_imageCount));
    return newDocumentOfImageFile(TextProbe::render(pixelSize, paragraph).save(path) ? path : QString());
}

QStringList CanvasFixture::textWords(bool paragraph) const
{
    return TextProbe::words(paragraph);
}

QObject* CanvasFixture::newDocumentOfImageFile(const QString& path)
{
    // An empty path means that the picture could not be written; the caller in QML then gets null.
    if (path.isEmpty())
        return nullptr;
    auto* capture = new CaptureModel;
    // The provider is set before the file, so it is already in place when the capture loads its
    // image.
    capture->setImageProvider(&m_provider);
    if (!capture->setImageFile(path)) {
        // No document has received the capture yet, so it has to be deleted here.
        delete capture;
        return nullptr;
    }
    return adopt(new Document(capture));
}

QObject* CanvasFixture::newMultiFrameDocument(int frames, int width, int height)
{
    QList<QSize> sizes;
    // All frames share one size, which lets a single selection rectangle cover any of them.
    for (int i = 0; i < frames; ++i)
        sizes.append(QSize(width, height));
    return adopt(new Document(DocumentTestSupport::makeCapture(sizes, QRect(0, 0, width, height))));
}

void CanvasFixture::release()
{
    // The provider lets go of the asset manager before the document it was taken from is
    // destroyed. Pointers handed out by the document methods are invalid after the clear, so QML
    // must stop using them first.
    m_mediaProvider.setAssetManager(nullptr);
    m_documents.clear();
}

bool CanvasFixture::hasFrameImage(QObject* document) const
{
    const QString url = qobject_cast<Document*>(document)->captureModel()->imageProviderUrl();
    return m_provider.hasScreenshot(url.mid(QStringLiteral("image://capture/").size()).section(QLatin1Char('?'), 0, 0));
}

void CanvasFixture::setWindowChrome(QObject* document, const QVariantList& indices)
{
    auto* target = qobject_cast<Document*>(document);
    // The option is copied, changed and set as a whole, so its other fields keep their values and
    // the change goes through the document's setter. The background, artboard and shadow setters
    // work the same way.
    ToggleOption chrome = target->windowChrome();
    chrome.indices = indices;
    target->setWindowChrome(chrome);
}

void CanvasFixture::setBackgroundType(QObject* document, int type)
{
    auto* target = qobject_cast<Document*>(document);
    BackgroundFill fill = target->backgroundFill();
    fill.type = type;
    target->setBackgroundFill(fill);
}

void CanvasFixture::setArtboard(QObject* document, int x, int y, int width, int height)
{
    auto* target = qobject_cast<Document*>(document);
    ArtboardRect rect = target->artboardRect();
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    target->setArtboardRect(rect);
}

void CanvasFixture::setBackgroundFill(QObject* document, const QVariantMap& fields)
{
    auto* target = qobject_cast<Document*>(document);
    QVariantMap map = target->backgroundFill().toVariantMap();
    // Inserting a map replaces the values of keys that exist in both, so the current fill supplies
    // whatever the caller left out.
    map.insert(fields);
    target->setBackgroundFill(BackgroundFill::fromVariantMap(map));
}

void CanvasFixture::setShadow(QObject* document, const QVariantMap& fields)
{
    auto* target = qobject_cast<Document*>(document);
    Shadow shadow = target->artboardShadow();
    // The current value is the default, so a field missing from the map stays as it is. The colour
    // is tested for separately because it is parsed from a string.
    shadow.opacity = fields.value(QStringLiteral("opacity"), shadow.opacity).toInt();
    shadow.angle = fields.value(QStringLiteral("angle"), shadow.angle).toDouble();
    shadow.blur = fields.value(QStringLiteral("blur"), shadow.blur).toDouble();
    shadow.distance = fields.value(QStringLiteral("distance"), shadow.distance).toDouble();
    if (fields.contains(QStringLiteral("color")))
        shadow.color = QColor(fields.value(QStringLiteral("color")).toString());
    target->setArtboardShadow(shadow);
}

QString CanvasFixture::importAsset(QObject* document, const QString& pattern, int width, int height)
{
    const QString path = writePattern(pattern, width, height);
    if (path.isEmpty())
        return {};
    AssetManager* assets = qobject_cast<Document*>(document)->assetManager();
    // The provider serves one asset manager at a time, so importing into a second document stops
    // it from serving the first one's assets. It is switched before the import, and not at all if
    // the pattern could not be written.
    m_mediaProvider.setAssetManager(assets);
    return assets->importAssetFromPath(path);
}

void CanvasFixture::setExporting(QObject* exportManager, bool exporting)
{
    qobject_cast<ExportActivity*>(exportManager)->setExporting(exporting);
}

QString CanvasFixture::scratchPath(const QString& name) const
{
    // Shares the folder with the generated pictures, so names such as "frame1.png" may already be
    // taken.
    return m_scratch.filePath(name);
}

int CanvasFixture::undoCount(QObject* document) const
{
    // The index is the position in the stack and not its size, so undone commands do not count:
    // three commands and one undo give 2.
    return qobject_cast<Document*>(document)->commandStack()->undoStack()->index();
}

void CanvasFixture::setLayer(QObject* document, const QString& annotationId, int layer)
{
    qobject_cast<Document*>(document)->compositionModel()->setAnnotationLayer(annotationId, layer);
}

void CanvasFixture::setFrameRange(QObject* document, const QString& annotationId, int start, int end)
{
    AnnotationComposition* composition = qobject_cast<Document*>(document)->compositionModel()->getComposition(annotationId);
    // Replaces all earlier ranges with this one. The id must belong to an annotation of the
    // document, as the composition found is written to directly.
    composition->frameRanges = {FrameRange{start, end}};
}

bool CanvasFixture::reloadAnnotations(QObject* document)
{
    CompositionModel* model = qobject_cast<Document*>(document)->compositionModel();
    // The annotations are stored before the same model reads them back, and the result is what
    // fromCbor() reports.
    return model->fromCbor(model->toCbor());
}

QVector4D CanvasFixture::rgba(const QVariant& grabbed, int x, int y) const
{
    const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!image.valid(x, y))
        return {-1, -1, -1, -1};
    // For this format pixel() returns the stored premultiplied values, so blue at alpha 128 reads
    // as about (0, 0, 0.5, 0.5).
    const QRgb texel = image.pixel(x, y);
    return QVector4D(qRed(texel), qGreen(texel), qBlue(texel), qAlpha(texel)) / 255.0f;
}

QPoint CanvasFixture::mostChangedPixel(const QVariant& grabbed, const QVariant& before, const QRect& rect) const
{
    const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage base = before.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPoint most = rect.topLeft();
    // Starting below zero makes the first pixel win even if the grabs are equal, and the strict
    // comparison keeps the earliest in row order on a tie. If the rectangle misses either image,
    // its own top left corner is returned.
    int largest = -1;
    const QRect inside = rect.intersected(image.rect()).intersected(base.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const QRgb q = base.pixel(x, y);
            const int by = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                     std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (by > largest) {
                largest = by;
                most = QPoint(x, y);
            }
        }
    }
    return most;
}

QSize CanvasFixture::imageSize(const QVariant& grabbed) const
{
    return grabbed.value<QImage>().size();
}

int CanvasFixture::checkerboardFaults(const QVariant& grabbed, int x, int y, int width, int height) const
{
    // Not premultiplied, because shade() applies the alpha itself.
    const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32);
    int faults = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const int here = shade(image.pixel(column, row));
            // A neither-light-nor-dark texel needs its own test: with shade 0, equally grey
            // neighbours would match -0 and a flat grey area would pass. Neighbours are read one
            // column and one row beyond the rectangle, so the image must extend that far.
            if (here == 0 || shade(image.pixel(column + 1, row)) != -here || shade(image.pixel(column, row + 1)) != -here)
                ++faults;
        }
    }
    return faults;
}

QVariantMap CanvasFixture::greyStatistics(const QVariant& grabbed, int x, int y, int width, int height) const
{
    const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const double grey = qGray(image.pixel(column, row)) / 255.0;
            sum += grey;
            squares += grey * grey;
            ++count;
        }
    }
    const double mean = count > 0 ? sum / count : 0;
    // The variance is the mean of the squares less the square of the mean. Half black and half
    // white gives 0.5 - 0.25 = 0.25, and a flat area gives about 0. An empty rectangle gives 0 for
    // both values.
    const double variance = count > 0 ? squares / count - mean * mean : 0;
    return {{QStringLiteral("mean"), mean}, {QStringLiteral("variance"), variance}};
}

QStringList CanvasFixture::recognizedWords(const QVariant& grabbed, int x, int y, int width, int height,
                                           int zoom) const
{
    const QImage region = sharpenedForReading(grabbed.value<QImage>().copy(x, y, width, height), zoom);
    // Punctuation splits words and short runs are dropped, so "4711-0815 to" gives "4711" and
    // "0815". Repeated words stay in the list.
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]{3,}"));
    TesseractTextDetector detector;
    QStringList words;
    for (const TextLineRegion& line : detector.detectTextLines(region, true)) {
        for (auto match = word.globalMatch(line.text); match.hasNext();)
            words.append(match.next().captured());
    }
    return words;
}

double CanvasFixture::edgeCorrelation(const QVariant& first, const QVariant& second) const
{
    return TextProbe::edgeCorrelation(first.value<QImage>(), second.value<QImage>());
}

QVariant CanvasFixture::softened(const QVariant& grabbed, int radius) const
{
    return TextProbe::softened(grabbed.value<QImage>(), radius);
}

double CanvasFixture::meanDifference(const QVariant& first, const QVariant& second) const
{
    const QImage a = first.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = second.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Null images have equal, empty sizes, so they need the second test; without it the division
    // below would be by zero.
    if (a.size() != b.size() || a.isNull())
        return -1;
    double sum = 0;
    for (int row = 0; row < a.height(); ++row) {
        for (int column = 0; column < a.width(); ++column) {
            const QRgb p = a.pixel(column, row);
            const QRgb q = b.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    // Dividing by four channels of 255 keeps the result within 0..1. Opaque black against opaque
    // white gives 0.75 and not 1, because their alpha is the same.
    return sum / (4.0 * 255.0 * a.width() * a.height());
}

QVariant CanvasFixture::grabWindowOf(QQuickItem* item) const
{
    if (!item || !item->window())
        return {};
    QQuickWindow* window = item->window();
    return window->screen()->grabWindow(window->winId()).toImage();
}

QVariant CanvasFixture::windowRegion(QQuickItem* item, int x, int y, int width, int height) const
{
    if (!item || !item->window())
        return {};
    QQuickWindow* window = item->window();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    // The grab is in device pixels and the arguments are logical. A window 800 wide grabbed at
    // 1600 gives a ratio of 2, so x 10 and width 50 copy 100 pixels from 20 on, which are then
    // scaled back to 50.
    const qreal ratio = shown.width() / qreal(std::max(1, window->width()));
    const QImage region = shown.copy(QRectF(x * ratio, y * ratio, width * ratio, height * ratio).toRect());
    return region.size() == QSize(width, height) ? region : region.scaled(width, height);
}

QVariant CanvasFixture::imageFile(const QString& path, int width, int height) const
{
    const QImage image(path);
    // An image already at the size is returned without resampling, so its texels stay exact. An
    // unreadable file comes back as a null image.
    if (image.isNull() || image.size() == QSize(width, height))
        return image;
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int CanvasFixture::differingPixels(const QVariant& first, const QVariant& second, double threshold) const
{
    const QImage a = first.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = second.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (a.size() != b.size() || a.isNull())
        return -1;
    // The limit is truncated and has to be exceeded: 0.1 gives 25, so a channel must differ by at
    // least 26. A threshold of 0 counts every change.
    const int limit = int(threshold * 255.0);
    int count = 0;
    for (int row = 0; row < a.height(); ++row) {
        for (int column = 0; column < a.width(); ++column) {
            const QRgb p = a.pixel(column, row);
            const QRgb q = b.pixel(column, row);
            const int difference = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (difference > limit)
                ++count;
        }
    }
    return count;
}
