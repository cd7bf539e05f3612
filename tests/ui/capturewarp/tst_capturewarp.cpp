#include "animationclockcontrol.h"
#include "quicktestsetup.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <QtGui/private/qshader_p.h>
#include <QtQuickTest>

// The warp's shader packs as the scene graph reads them, solid images to warp, and the stepping clock.
class CaptureWarpProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    using AnimationClockControl::AnimationClockControl;

    void setFolder(const QString& folder) { m_folder = folder; }

    // The pack's uniform block and samplers by name: "block" (size, binding), member offsets under
    // "offsets", sampler bindings under "samplers"; empty when the pack does not load.
    Q_INVOKABLE QVariantMap shaderInterface(const QString& resource) const
    {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QShader shader = QShader::fromSerialized(file.readAll());
        if (!shader.isValid())
            return {};
        const QShaderDescription description = shader.description();
        QVariantMap offsets;
        QVariantList blocks;
        for (const QShaderDescription::UniformBlock& block : description.uniformBlocks()) {
            blocks.append(QVariantMap{{"size", block.size}, {"binding", block.binding}});
            for (const QShaderDescription::BlockVariable& member : block.members)
                offsets.insert(QString::fromUtf8(member.name), member.offset);
        }
        QVariantMap samplers;
        for (const QShaderDescription::InOutVariable& sampler : description.combinedImageSamplers())
            samplers.insert(QString::fromUtf8(sampler.name), sampler.binding);
        return {{"blocks", blocks}, {"offsets", offsets}, {"samplers", samplers}};
    }

    // A PNG of one colour in the test's folder, as a file URL.
    Q_INVOKABLE QUrl solidImage(const QColor& colour, int width, int height) const
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = QDir(m_folder).filePath(QStringLiteral("solid-%1-%2x%3.png")
                                                         .arg(colour.name().mid(1)).arg(width).arg(height));
        return image.save(path) ? QUrl::fromLocalFile(path) : QUrl();
    }

    // A PNG whose grey rises from black at the left to white at the right, one step a column, as a file URL.
    Q_INVOKABLE QUrl rampImage(int width, int height) const
    {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int x = 0; x < width; ++x) {
            const int grey = x * 255 / qMax(1, width - 1);
            for (int y = 0; y < height; ++y)
                image.setPixel(x, y, qRgb(grey, grey, grey));
        }
        const QString path = QDir(m_folder).filePath(QStringLiteral("ramp-%1x%2.png").arg(width).arg(height));
        return image.save(path) ? QUrl::fromLocalFile(path) : QUrl();
    }

private:
    QString m_folder;
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        if (!m_images.isValid())
            qFatal("Cannot prepare the temporary image folder");
        m_probe.setFolder(m_images.path());
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    QTemporaryDir m_images;
    CaptureWarpProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(capturewarp, Setup)
#include "tst_capturewarp.moc"
