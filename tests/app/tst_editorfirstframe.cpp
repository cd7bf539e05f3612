/*
 * Opens editor windows through the window manager and checks what they had drawn at the moment
 * they became visible. Each test builds a DocumentShell, asks for a document to be shown and then
 * waits for the window to be exposed. The state at first show is taken by a handler on the
 * window's visibility, since a check after the wait would come too late to notice a blank first
 * frame. Pending deletions are flushed after each test, so that one test's windows don't reach the
 * next.
 */
#include "documentshelltestsupport.h"
#include "framecounter.h"
#include "settingsmanager.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kShowTimeoutMs = 30000;

bool canvasPlaced(QQuickWindow* editor)
{
    const QQuickItem* canvas = findItem(editor->contentItem(), QStringLiteral("zoomableCanvas"));
    return canvas != nullptr && canvas->property("initialCenteringDone").toBool();
}

bool isShown(const QWindow* window)
{
    // Visible alone only says that the window was asked to show; exposed means that the window
    // system has it on screen.
    return window != nullptr && window->isVisible() && window->isExposed();
}

// What the editor had drawn when it was shown.
struct AtShow
{
    // Stays false until the first record, which later visibility changes must not overwrite.
    bool shown = false;
    int frames = 0;
    bool placed = false;
    QSize size;
};

}

// An editor window made for a document, under openbox: it shows once it has drawn the document, never
// blank first, also when made again after the last one was closed.
class TestEditorFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(useDocumentTestFolders(m_config));
        qRegisterMetaType<QWindow*>();
        SettingsManager::instance()->setPerformanceMode(false);
    }

    void cleanup()
    {
        ShellFixture::flushDeletes();
    }

    void aNewEditorShowsOnlyOnceItHasDrawnItsDocument_data()
    {
        QTest::addColumn<bool>("madeAgain");
        QTest::newRow("first editor") << false;
        QTest::newRow("made again after a close") << true;
    }

    void aNewEditorShowsOnlyOnceItHasDrawnItsDocument()
    {
        QFETCH(bool, madeAgain);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        if (madeAgain) {
            manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("before")), QRect());
            QTRY_VERIFY_WITH_TIMEOUT(isShown(DocumentShell::editorRoot()), kShowTimeoutMs);
            manager->triggerEditorClose(false);
            // The first window has to be really deleted, or editorRoot() could give back the old
            // one for the second document.
            ShellFixture::flushDeletes();
            QCOMPARE(DocumentShell::editorRoot(), nullptr);
        }

        QSignalSpy opened(manager, &WindowManager::editorOpenedForDocument);
        Document* document = fixture.cleanDocument(QStringLiteral("shown"));
        manager->showDocumentInEditor(document, QRect());
        auto* editor = qobject_cast<QQuickWindow*>(DocumentShell::editorRoot());
        QVERIFY(editor);
        FrameCounter* frames = FrameCounter::of(editor);
        AtShow atShow;
        const auto record = [&] { atShow = {true, frames->frames(), canvasPlaced(editor), editor->size()}; };
        // The editor may be visible by the time showDocumentInEditor() returns, and then no change
        // signal would follow; otherwise the handler records the first change to visible.
        if (editor->isVisible())
            record();
        connect(editor, &QWindow::visibleChanged, this, [&](bool visible) {
            if (visible && !atShow.shown)
                record();
        });

        QTRY_VERIFY_WITH_TIMEOUT(isShown(editor), kShowTimeoutMs);
        QVERIFY(atShow.shown);
        QVERIFY2(atShow.frames > 0, "shown before it drew a frame");
        QVERIFY2(atShow.placed, "shown before its canvas placed the document");
        // The size must be final when the window shows, so that it doesn't jump afterwards.
        QCOMPARE(editor->size(), atShow.size);
        QVERIFY(manager->isDocumentOpenInEditor(document));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<QWindow*>(), editor);
    }

    // A document asked for while the new editor draws the first is the one it shows, once.
    void aLaterDocumentWhileTheEditorDrawsIsTheOneShown()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        QSignalSpy opened(manager, &WindowManager::editorOpenedForDocument);
        Document* first = fixture.cleanDocument(QStringLiteral("first"));
        Document* second = fixture.cleanDocument(QStringLiteral("second"));
        manager->showDocumentInEditor(first, QRect());
        // The test runs no event loop between the two calls, so the second request comes while the
        // window is still being made ready.
        manager->showDocumentInEditor(second, QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(isShown(editor), kShowTimeoutMs);
        QVERIFY(manager->isDocumentOpenInEditor(second));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(fixture.shell.analytics.openedViews(), QStringList{"Editor"});
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestEditorFirstFrame)
#include "tst_editorfirstframe.moc"
