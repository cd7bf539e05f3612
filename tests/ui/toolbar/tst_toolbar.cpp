#include "animationclockcontrol.h"
#include "annotationfactory.h"
#include "documenttestsupport.h"
#include "recordinganalytics.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Documents of one or several frames for the tool bar to show.
class ToolBarFixture : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QObject* newDocument(int frames = 1)
    {
        const QList<QSize> sizes(frames, QSize(400, 300));
        m_documents.push_back(std::make_unique<Document>(
            DocumentTestSupport::makeCapture(sizes, QRect(0, 0, 400, 300))));
        Document* document = m_documents.back().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    Q_INVOKABLE void release() { m_documents.clear(); }

private:
    std::vector<std::unique_ptr<Document>> m_documents;
};

// What the tool bar asks of the recognition service: whether it can read text at all.
class RecordingOcrService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int availabilityQueries READ availabilityQueries CONSTANT)

public:
    explicit RecordingOcrService(bool available) : m_available(available) {}

    Q_INVOKABLE bool isAvailable()
    {
        ++m_queries;
        return m_available;
    }
    int availabilityQueries() const { return m_queries; }

private:
    bool m_available = false;
    int m_queries = 0;
};

// KESTRELIO_TEST_OCR picks the recognition service the engine sees: "available", "unavailable", "null",
// or none at all when unset; the tests read the same word as ocrCase.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.release(); }

    void prepare() override
    {
        AnnotationFactory::initialize();
        // Offscreen reports no mouse, so Qt Quick Controls would turn hover off.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    }

    void expose(QQmlEngine* engine) override
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        context->setContextProperty(QStringLiteral("clock"), &m_clock);
        const QString ocrCase = qEnvironmentVariable("KESTRELIO_TEST_OCR");
        context->setContextProperty(QStringLiteral("ocrCase"), ocrCase.isEmpty() ? QStringLiteral("absent") : ocrCase);
        if (ocrCase == QLatin1String("null")) {
            context->setContextProperty(QStringLiteral("ocrService"), QVariant::fromValue<QObject*>(nullptr));
        } else if (!ocrCase.isEmpty()) {
            m_ocr = std::make_unique<RecordingOcrService>(ocrCase == QLatin1String("available"));
            context->setContextProperty(QStringLiteral("ocrService"), m_ocr.get());
        }
    }

private:
    RecordingAnalytics m_analytics;
    ToolBarFixture m_fixture;
    std::unique_ptr<RecordingOcrService> m_ocr;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(toolbar, Setup)
#include "tst_toolbar.moc"
