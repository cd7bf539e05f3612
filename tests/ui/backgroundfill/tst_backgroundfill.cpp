#include "annotationfactory.h"
#include "assetmanager.h"
#include "captureimageprovider.h"
#include "document.h"
#include "mediaimageprovider.h"
#include "recordinganalytics.h"
#include "sessionfixture.h"
#include "quicktestsetup.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// Image files for the background's import, written by the test, and the "media" provider serving the
// assets of the document it is pointed at.
class ImageFixture : public QObject
{
    Q_OBJECT

public:
    explicit ImageFixture(MediaImageProvider* media)
        : m_media(media)
    {
    }

    // A file of one colour in the format ("PNG", "JPEG", "WEBP"); the empty string if it cannot be written.
    Q_INVOKABLE QString imageFile(const QString& name, int width, int height, const QString& format) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(0x3080c0));
        const QString path = m_folder.filePath(name);
        return image.save(path, format.toLatin1().constData()) ? path : QString();
    }

    // A file whose name promises an image and whose bytes are none.
    Q_INVOKABLE QString brokenImageFile(const QString& name) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("not an image") < 0)
            return QString();
        return path;
    }

    Q_INVOKABLE QString missingFile(const QString& name) const { return m_folder.filePath(name); }

    Q_INVOKABLE void serveAssetsOf(QObject* document) const
    {
        auto* target = qobject_cast<Document*>(document);
        m_media->setAssetManager(target ? target->assetManager() : nullptr);
    }

private:
    QTemporaryDir m_folder;
    MediaImageProvider* m_media;
};

// Real documents with their command stacks and asset managers, image files to import, and the "capture"
// and "media" providers for the previews.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    // The media provider went with the last engine; only the fixture's own state is left to drop.
    void finish() override
    {
        m_images.reset();
        m_fixture.release();
    }

    void prepare() override
    {
        AnnotationFactory::initialize();
    }

    void expose(QQmlEngine* engine) override
    {
        engine->addImageProvider(QStringLiteral("capture"), new CaptureImageProvider);
        auto* media = new MediaImageProvider;
        engine->addImageProvider(QStringLiteral("media"), media);
        m_images = std::make_unique<ImageFixture>(media);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        context->setContextProperty(QStringLiteral("images"), m_images.get());
    }

private:
    RecordingAnalytics m_analytics;
    SessionFixture m_fixture;
    std::unique_ptr<ImageFixture> m_images;
};

QUICK_TEST_MAIN_WITH_SETUP(backgroundfill, Setup)
#include "tst_backgroundfill.moc"
