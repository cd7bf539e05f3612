/*
 * Runs a QML test against a Document through a fixture object. Setup prepares the user folders and
 * the annotation factory once the application exists, then hands the fixture to each QML engine as
 * "fixture". The QML side must call reset() before the other invokables, since they use the
 * document without a null check.
 */
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"
#include "stateserializer.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

// What the editor does to a document, offered to the QML test; the document itself keeps its
// annotation operations away from the UI.
class DocumentFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CompositionModel* model READ model NOTIFY modelReplaced)

public:
    // Null until the first reset(), so a binding made earlier sees no model.
    CompositionModel* model() const { return m_document ? m_document->compositionModel() : nullptr; }

    Q_INVOKABLE void reset()
    {
        m_document = std::make_unique<Document>(
            DocumentTestSupport::makeCapture({{400, 300}, {400, 300}, {400, 300}}, QRect(0, 0, 400, 300)));
        // Emitted after the swap, so that bindings read the new document's model.
        emit modelReplaced();
    }

    Q_INVOKABLE QString add(const QString& type, const QVariantMap& properties)
    {
        return m_document->addAnnotation(type, properties);
    }

    Q_INVOKABLE void showOnlyOnFrame(const QString& id, int frame)
    {
        // The state is captured by id, so this has to come before the removal. Frame 1 gives the
        // single range {1, 1}, and the annotation returns under its old id.
        const StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(m_document.get(), id);
        AnnotationComposition composition;
        composition.fromCbor(state.compositionData);
        composition.frameRanges = {{frame, frame}};
        m_document->removeAnnotation(id);
        m_document->restoreAnnotation(id, state.type, state.annotationData, composition.toCbor());
    }

    Q_INVOKABLE void remove(const QString& id) { m_document->removeAnnotation(id); }
    Q_INVOKABLE void showFrame(int frame) { m_document->captureModel()->setCurrentFrame(frame); }
    Q_INVOKABLE void flip(const QString& id) { m_document->toggleAnnotationFlip(id, true); }
    Q_INVOKABLE void move(const QString& id, double dx, double dy) { m_document->moveAnnotation(id, QPointF(dx, dy)); }
    Q_INVOKABLE void setLayer(const QString& id, int layer) { m_document->compositionModel()->setAnnotationLayer(id, layer); }

signals:
    void modelReplaced();

private:
    std::unique_ptr<Document> m_document;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    // Qt Quick Test finds these slots by name; a renamed one would simply not be called.
    void applicationAvailable()
    {
        usePrivateUserFolders(m_folders);
        AnnotationFactory::initialize();
    }

    // The base test case comes from the resources, where Qt 6.4 does not look for modules.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty("fixture", &m_fixture);
    }

private:
    // Declared before the fixture and so destroyed after it: the folders outlast the document.
    QTemporaryDir m_folders;
    DocumentFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(compositionmodelqml, Setup)
#include "tst_compositionmodelqml.moc"
