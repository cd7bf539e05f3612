#include "annotationfactory.h"
#include "backgroundfill.h"
#include "documenttestsupport.h"
#include "exportactivity.h"
#include "quicktestsetup.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUndoStack>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Real documents for the artboard overlay's host to show, and the export state the overlay follows.
class ArtboardFixture : public QObject
{
    Q_OBJECT

public:
    // A document whose capture has the crop selected, in logical pixels at the pixel ratio; it lives
    // until the next release().
    Q_INVOKABLE QObject* newDocument(const QRect& logicalCrop, double devicePixelRatio)
    {
        m_documents.push_back(std::make_unique<Document>(
            DocumentTestSupport::makeCapture({{4000, 3000}}, logicalCrop, devicePixelRatio)));
        Document* document = m_documents.back().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    Q_INVOKABLE void release() { m_documents.clear(); }

    // Turns a solid background on with the same padding on every side.
    Q_INVOKABLE void setBackground(QObject* document, int padding)
    {
        auto* target = qobject_cast<Document*>(document);
        target->setPaddingLeft(padding);
        target->setPaddingTop(padding);
        target->setPaddingRight(padding);
        target->setPaddingBottom(padding);
        BackgroundFill fill;
        fill.type = 0;
        target->setBackgroundFill(fill);
    }

    // An empty list turns the chrome off; 0 is the macOS-style title bar, 1 the Windows-style one.
    Q_INVOKABLE void setWindowChrome(QObject* document, const QVariantList& indices)
    {
        auto* target = qobject_cast<Document*>(document);
        ToggleOption chrome = target->windowChrome();
        chrome.indices = indices;
        target->setWindowChrome(chrome);
    }

    // What a running export of the engine's ExportManager singleton raises.
    Q_INVOKABLE void setExporting(QObject* exportManager, bool exporting)
    {
        qobject_cast<ExportActivity*>(exportManager)->setExporting(exporting);
    }

    // The texts of the document's undo steps, oldest first, up to the current position.
    Q_INVOKABLE QStringList undoTexts(QObject* document) const
    {
        const QUndoStack* stack = qobject_cast<Document*>(document)->commandStack()->undoStack();
        QStringList texts;
        for (int i = 0; i < stack->index(); ++i)
            texts.append(stack->text(i));
        return texts;
    }

    // A move of the held left button to a point of the item's window, with keyboard modifiers, which
    // the test case's own moves cannot carry.
    Q_INVOKABLE void moveMouse(QQuickItem* item, const QPointF& scenePoint, int modifiers)
    {
        QQuickWindow* window = item->window();
        QMouseEvent event(QEvent::MouseMove, scenePoint, scenePoint, window->mapToGlobal(scenePoint.toPoint()),
                          Qt::NoButton, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
        QCoreApplication::sendEvent(window, &event);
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
    ArtboardFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(artboard, Setup)
#include "tst_artboard.moc"
