#pragma once

#include "captureimageprovider.h"
#include "document.h"
#include "mediaimageprovider.h"

#include <QObject>
#include <QQuickItem>
#include <QQuickImageProvider>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector4D>

#include <memory>
#include <vector>

// Documents for the canvas to show: around captures of metadata only, or around a real frame served by a
// real "capture" image provider; the document state the editor would change, and exact texels of grabs.
class CanvasFixture : public QObject
{
    Q_OBJECT

public:
    CanvasFixture();

    // Hands the engine a provider of its own that serves this fixture's capture images, and a real
    // "media" provider that serves the assets of the document last given an asset.
    void registerImageProvider(QQmlEngine* engine);

    // A capture of one frame of the given size, all of it selected, without any image.
    Q_INVOKABLE QObject* newDocument(int width, int height, double devicePixelRatio = 1.0);
    // A capture of a generated PNG: "quadrants" (red, green / blue, yellow), "checkerboard" (one-pixel
    // black and white squares, white at the origin), "halfclear" (transparent left half, blue right half) or
    // "mosaic" (7-pixel tiles of colours that change with every pixel, under lines of black text),
    // "terminallight" or "terminaldark" (lines of a terminal's 14-pixel monospace text, black on white or
    // light on dark).
    Q_INVOKABLE QObject* newImageDocument(const QString& pattern, int width, int height);
    // A capture of lines of text at the pixel size (TextProbe::render), all of it selected.
    Q_INVOKABLE QObject* newTextDocument(int pixelSize, bool paragraph);
    Q_INVOKABLE QStringList textWords(bool paragraph) const;
    // Frames of one flat colour each, for stepping.
    Q_INVOKABLE QObject* newMultiFrameDocument(int frames, int width, int height);
    Q_INVOKABLE void release();
    // Whether the document's frame image is held by the provider, as only generated images are.
    Q_INVOKABLE bool hasFrameImage(QObject* document) const;

    // An empty list turns the chrome off; 0 is the macOS-style title bar, 1 the Windows-style one.
    Q_INVOKABLE void setWindowChrome(QObject* document, const QVariantList& indices);
    // -1 no background, 0 solid colour.
    Q_INVOKABLE void setBackgroundType(QObject* document, int type);
    Q_INVOKABLE void setArtboard(QObject* document, int x, int y, int width, int height);
    // Only the fields the map names change.
    Q_INVOKABLE void setBackgroundFill(QObject* document, const QVariantMap& fields);
    Q_INVOKABLE void setShadow(QObject* document, const QVariantMap& fields);
    // Imports a generated PNG of a pattern into the document's assets, which the "media" provider then
    // serves; the asset id, or "" when the import fails.
    Q_INVOKABLE QString importAsset(QObject* document, const QString& pattern, int width, int height);
    Q_INVOKABLE void setExporting(QObject* exportManager, bool exporting);
    Q_INVOKABLE QString scratchPath(const QString& name) const;
    Q_INVOKABLE int undoCount(QObject* document) const;
    // Composition state that only commands or loading change, set directly.
    Q_INVOKABLE void setLayer(QObject* document, const QString& annotationId, int layer);
    // Shown on the frames start to end only; the model learns of it on the next frame change.
    Q_INVOKABLE void setFrameRange(QObject* document, const QString& annotationId, int start, int end);
    // The annotations read back from their stored form, as a loaded document gets them.
    Q_INVOKABLE bool reloadAnnotations(QObject* document);

    // The pixels the window of an item shows on its screen (the window's own read-back leaves out the
    // surface's multisampling here).
    Q_INVOKABLE QVariant grabWindowOf(QQuickItem* item) const;
    // The rectangle of what the window of an item shows, in the window's logical pixels.
    Q_INVOKABLE QVariant windowRegion(QQuickItem* item, int x, int y, int width, int height) const;
    // An image file at the given size, as written (an export at a pixel ratio is brought back to it).
    Q_INVOKABLE QVariant imageFile(const QString& path, int width, int height) const;
    // The premultiplied red, green, blue and alpha (0..1) of a grabbed image's pixel, or all -1 outside it.
    Q_INVOKABLE QVector4D rgba(const QVariant& grabbed, int x, int y) const;
    Q_INVOKABLE QSize imageSize(const QVariant& grabbed) const;
    // The pixel of the rectangle where two grabs of one size differ most in some channel.
    Q_INVOKABLE QPoint mostChangedPixel(const QVariant& grabbed, const QVariant& before, const QRect& rect) const;
    // The pixels of a grab's rectangle whose lightness does not alternate with their right and lower
    // neighbours as a one-pixel checkerboard does.
    Q_INVOKABLE int checkerboardFaults(const QVariant& grabbed, int x, int y, int width, int height) const;
    // The mean and variance ("mean", "variance") of the grey level (0..1) over a grab's rectangle.
    Q_INVOKABLE QVariantMap greyStatistics(const QVariant& grabbed, int x, int y, int width, int height) const;
    // The runs of three or more letters or digits that the program's text recognition reads in a grab's
    // rectangle, given it at zoom times the size and cut to black and white, so soft text is read too.
    Q_INVOKABLE QStringList recognizedWords(const QVariant& grabbed, int x, int y, int width, int height,
                                            int zoom = 3) const;
    // How much of the first grab's edges the second keeps (TextProbe::edgeCorrelation).
    Q_INVOKABLE double edgeCorrelation(const QVariant& first, const QVariant& second) const;
    // A grab softened by a box blur of the radius.
    Q_INVOKABLE QVariant softened(const QVariant& grabbed, int radius) const;
    // The mean absolute difference of all four channels (0..1) of two grabs of one size; -1 for sizes that differ.
    Q_INVOKABLE double meanDifference(const QVariant& first, const QVariant& second) const;
    // The pixels of two grabs of one size where some channel differs by more than threshold (0..1); -1 for
    // sizes that differ.
    Q_INVOKABLE int differingPixels(const QVariant& first, const QVariant& second, double threshold) const;

private:
    QObject* adopt(Document* document);
    QString writePattern(const QString& pattern, int width, int height);
    QObject* newDocumentOfImageFile(const QString& path);

    QTemporaryDir m_scratch;
    CaptureImageProvider m_provider;
    MediaImageProvider m_mediaProvider;
    std::vector<std::unique_ptr<Document>> m_documents;
    int m_imageCount = 0;
};
