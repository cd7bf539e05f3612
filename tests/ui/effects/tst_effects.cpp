#include "annotationfactory.h"
#include "documenttestsupport.h"
#include "quicktestsetup.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVector4D>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Documents whose shadow the effects follow, and the exact texels of an item grab.
class EffectsFixture : public QObject
{
    Q_OBJECT

public:
    // A new document around one 800x600 frame; it lives until the next release().
    Q_INVOKABLE QObject* newDocument()
    {
        m_documents.push_back(std::make_unique<Document>(
            DocumentTestSupport::makeCapture({{800, 600}}, QRect(0, 0, 800, 600))));
        Document* document = m_documents.back().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    Q_INVOKABLE void release() { m_documents.clear(); }

    // The premultiplied red, green, blue and alpha (0..1) of a grabbed image's pixel, or all -1 outside it.
    Q_INVOKABLE QVector4D rgba(const QVariant& grabbed, int x, int y) const
    {
        const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!image.valid(x, y))
            return {-1, -1, -1, -1};
        const QRgb texel = image.pixel(x, y);
        return QVector4D(qRed(texel), qGreen(texel), qBlue(texel), qAlpha(texel)) / 255.0f;
    }

private:

    std::vector<std::unique_ptr<Document>> m_documents;
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.release(); }

    void prepare() override
    {
        AnnotationFactory::initialize();
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
    }

private:
    EffectsFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(effects, Setup)
#include "tst_effects.moc"
