/*
 * Runs the Qt Quick tests named sizeconstraints against a real document. QML adds annotations
 * through the fixture's add() and reads their placement from its model, both of which work on the
 * same document. prepare() must come before expose(), which hands out the fixture that prepare()
 * makes.
 */
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documenttestsupport.h"
#include "logprobe.h"
#include "quicktestsetup.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

// A document whose composition model places the annotations that a move is clamped against.
class DocumentFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CompositionModel* model READ model CONSTANT)

public:
    DocumentFixture() : m_document(DocumentTestSupport::makeDocument()) {}

    // The document owns the model, so the pointer is valid until finish() destroys the fixture.
    CompositionModel* model() const { return m_document->compositionModel(); }

    Q_INVOKABLE QString add(const QString& type, const QVariantMap& properties)
    {
        return m_document->addAnnotation(type, properties);
    }

private:
    std::unique_ptr<Document> m_document;
};

// A private settings folder, debug lines on, the log probe and the document fixture.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.reset(); }

    void prepare() override
    {
        qputenv("KESTRELIO_LOG_LEVEL", "debug");
        AnnotationFactory::initialize();
        // Made here and not with Setup, whose constructor runs before the application object
        // exists and before the annotation factory is initialized.
        m_fixture = std::make_unique<DocumentFixture>();
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_fixture.get());
    }

private:
    LogProbe m_logProbe;
    std::unique_ptr<DocumentFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(sizeconstraints, Setup)
#include "tst_sizeconstraints.moc"
