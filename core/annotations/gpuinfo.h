#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The process-wide record of the GPU's largest texture and of the largest annotation edge that
// is safe to draw. Starts with a conservative default until a window's rendering back-end answers.
class GPUInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int maxTextureSize READ maxTextureSize NOTIFY maxTextureSizeChanged)
    Q_PROPERTY(int safeAnnotationSize READ safeAnnotationSize NOTIFY maxTextureSizeChanged)
    Q_PROPERTY(QString graphicsApi READ graphicsApi NOTIFY maxTextureSizeChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY maxTextureSizeChanged)

public:
    static constexpr int FallbackTextureSize = 4096;
    static constexpr int MinimumSafeSize = 1024;

    explicit GPUInfo(QObject* parent = nullptr);
    ~GPUInfo() override;

    // Never null. The UI engine's own singleton may be the recorded instance; when the engine
    // destroys it, the next call builds a fresh record instead of handing out a dead one.
    static GPUInfo* instance();

    // 80 % of the texture limit less a margin, never below MinimumSafeSize.
    static int safeSizeFor(int maxTextureSize);

    int maxTextureSize() const { return m_maxTextureSize; }
    int safeAnnotationSize() const { return m_safeAnnotationSize; }
    QString graphicsApi() const { return m_graphicsApi; }
    QString deviceName() const { return m_deviceName; }

    // Reads the limit from the window's rendering back-end; false when it fell back to the default.
    Q_INVOKABLE bool queryGPUCapabilities(QObject* window = nullptr);
    Q_INVOKABLE int logicalMaxTextureSize(double devicePixelRatio) const;
    Q_INVOKABLE bool isSafeSize(double width, double height) const;
    // Scales the rectangle down about its top-left corner, keeping its aspect ratio, until it fits.
    Q_INVOKABLE QRectF clampToSafeSize(const QRectF& rect) const;

signals:
    void maxTextureSizeChanged();

private:
    void applySafeSizeRule();
    bool useFallback(const QString& reason);

    int m_maxTextureSize = FallbackTextureSize;
    int m_safeAnnotationSize = 0;
    QString m_graphicsApi;
    QString m_deviceName;
};
