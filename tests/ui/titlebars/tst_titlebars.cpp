#include "annotationfactory.h"
#include "documentmanager.h"
#include "documenttestsupport.h"
#include "recordinganalytics.h"
#include "shellrecorders.h"
#include "quicktestsetup.h"
#include "uitestsupport.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Real documents for the menus, the zoom control and the title strips, with what the tests set on them
// that QML cannot write.
class TitleBarFixture : public QObject
{
    Q_OBJECT

public:
    // A document around one frame; the selection is in logical pixels. It lives until the next release().
    Q_INVOKABLE QObject* newDocument(int selectionWidth = 800, int selectionHeight = 600,
                                     double devicePixelRatio = 1.0)
    {
        const QSize frame(qRound(selectionWidth * devicePixelRatio), qRound(selectionHeight * devicePixelRatio));
        m_documents.push_back(std::make_unique<Document>(DocumentTestSupport::makeCapture(
            {frame}, QRect(0, 0, selectionWidth, selectionHeight), devicePixelRatio)));
        Document* document = m_documents.back().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    // A document opened from an image file, whose frame is on disk so that it can be saved.
    Q_INVOKABLE QObject* newSavableDocument()
    {
        const QString imagePath = m_saveDir.filePath(QStringLiteral("capture.png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(imagePath))
            return nullptr;
        Document* document = m_manager.createDocumentFromImage(imagePath);
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    Q_INVOKABLE void release() { m_documents.clear(); }

    Q_INVOKABLE void setBackgroundEnabled(QObject* document, bool enabled)
    {
        auto* target = qobject_cast<Document*>(document);
        BackgroundFill fill = target->backgroundFill();
        fill.type = enabled ? 0 : -1;
        target->setBackgroundFill(fill);
    }

    Q_INVOKABLE void setArtboardSize(QObject* document, int width, int height)
    {
        auto* target = qobject_cast<Document*>(document);
        ArtboardRect rect = target->artboardRect();
        rect.width = width;
        rect.height = height;
        target->setArtboardRect(rect);
    }

    // An empty list turns the chrome off; 0 is the macOS-style title bar, 1 the Windows-style one.
    Q_INVOKABLE void setWindowChrome(QObject* document, const QVariantList& indices)
    {
        auto* target = qobject_cast<Document*>(document);
        ToggleOption chrome = target->windowChrome();
        chrome.indices = indices;
        target->setWindowChrome(chrome);
    }

    Q_INVOKABLE QString savePath(const QString& name) const { return m_saveDir.filePath(name); }

    // Collects the messages from now on (after the test runner has installed its own handler).
    Q_INVOKABLE void watchLog() { m_log = std::make_unique<UiTest::LogCollector>(); }
    Q_INVOKABLE QStringList warnings() const
    {
        QStringList texts;
        if (m_log) {
            for (const UiTest::LogLine& line : m_log->lines) {
                if (line.type == QtWarningMsg)
                    texts.append(line.text);
            }
        }
        return texts;
    }

private:
    std::unique_ptr<UiTest::LogCollector> m_log;
    QTemporaryDir m_saveDir;
    DocumentManager m_manager{nullptr};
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
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windowManager);
        context->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        // Without the variable the program has an updater; "null" and "absent" are the two ways it has none.
        const QByteArray updater = qgetenv("KESTRELIO_TEST_UPDATER");
        if (updater == "null")
            context->setContextProperty(QStringLiteral("appUpdater"), nullptr);
        else if (updater != "absent")
            context->setContextProperty(QStringLiteral("appUpdater"), &m_updater);
    }

private:
    RecordingAnalytics m_analytics;
    RecordingWindowManager m_windowManager;
    RecordingUpdater m_updater;
    TitleBarFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(titlebars, Setup)
#include "tst_titlebars.moc"
