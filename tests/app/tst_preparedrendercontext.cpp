#include "preparedrendercontext.h"

#include <QOpenGLContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QTest>

namespace {

constexpr QRect kGeometry(100, 100, 200, 150);

class RedFill : public QQuickItem
{
public:
    explicit RedFill(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize(kGeometry.size());
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = old ? static_cast<QSGSimpleRectNode*>(old) : new QSGSimpleRectNode(boundingRect(), Qt::red);
        node->setRect(boundingRect());
        return node;
    }
};

// A transparent window, made natively as the shell makes the capture overlay, filled red.
class SquareWindow : public QQuickWindow
{
public:
    SquareWindow()
    {
        setColor(Qt::transparent);
        setFlags(Qt::Tool | Qt::FramelessWindowHint);
        setGeometry(kGeometry);
        create();
        new RedFill(contentItem());
    }
};

QOpenGLContext* renderingContext(QQuickWindow* window)
{
    return static_cast<QOpenGLContext*>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
}

bool showAndWaitForFrame(QQuickWindow* window)
{
    bool swapped = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swapped] { swapped = true; });
    window->show();
    return QTest::qWaitFor([&swapped] { return swapped; }, 10000);
}

}

// A Qt Quick window given its OpenGL context before its first show.
class TestPreparedRenderContext : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
    }

    // The window renders with the context made ahead, and its content shows through it.
    void theWindowRendersWithTheContextMadeAhead()
    {
        SquareWindow window;
        QVERIFY(PreparedRenderContext::adopt(&window));
        auto* context = window.findChild<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(context);
        // Once is enough: a second call keeps the first context.
        QVERIFY(!PreparedRenderContext::adopt(&window));
        QCOMPARE(window.findChildren<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QVERIFY(showAndWaitForFrame(&window));
        QCOMPARE(renderingContext(&window), context);
        const QImage frame = window.grabWindow();
        QCOMPARE(frame.pixel(frame.width() / 2, frame.height() / 2), qRgb(255, 0, 0));
    }

    // A window that has rendered already keeps the context it has.
    void aWindowThatHasRenderedIsLeftAlone()
    {
        SquareWindow window;
        QVERIFY(showAndWaitForFrame(&window));
        QOpenGLContext* before = renderingContext(&window);
        QVERIFY(!PreparedRenderContext::adopt(&window));
        window.hide();
        QVERIFY(!PreparedRenderContext::adopt(&window));
        QVERIFY(!window.findChild<QOpenGLContext*>(QString(), Qt::FindDirectChildrenOnly));
        QVERIFY(showAndWaitForFrame(&window));
        QCOMPARE(renderingContext(&window), before);
    }
};

QTEST_MAIN(TestPreparedRenderContext)
#include "tst_preparedrendercontext.moc"
