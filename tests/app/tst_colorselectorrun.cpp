#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentmanager.h"
#include "editorinput.h"
#include "privatesessionbus.h"
#include "programrun.h"

#include <QColor>
#include <QImage>

namespace {

using namespace EditorInput;

// The colour of the one arrow of a saved document.
QColor savedArrowColour(const QString& path)
{
    DocumentManager reader(nullptr);
    Document* loaded = reader.loadDocument(path);
    if (!loaded)
        return {};
    CompositionModel* model = loaded->compositionModel();
    const QStringList ids = model->getAllAnnotationIds();
    return ids.size() == 1 ? model->getAnnotation(ids.first())->property("color").value<QColor>() : QColor();
}

}

// The colour selector as a user meets it: the editor's wheel recolours the selected arrow in one undo step,
// and the colour it ended on heads the stored history.
class TestColorSelectorRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        // No portal on this bus: the program shows Qt's own save dialog.
        QVERIFY(!startPrivateSessionBus(m_bus).isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void wheelDragRecoloursTheSelectedArrow()
    {
        ProgramRun program;
        const QString home = program.path(QStringLiteral("home"));
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), home + QStringLiteral("/Pictures/kestrelio")}});
        const QString png = home + QStringLiteral("/shot.png");
        QImage source(800, 500, QImage::Format_RGB32);
        source.fill(QColor(40, 90, 160));
        QVERIFY(source.save(png));
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions"), 20000),
                 qPrintable(program.output()));
        ProgramRun second;
        second.environment() = program.environment();
        second.start({png});
        QVERIFY2(second.waitForExit(10000), qPrintable(second.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document: shot")), qPrintable(program.output()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        // The window settles on its place and size a moment after it shows.
        QTest::qWait(2000);
        const QPoint centre = activeWindowGeometry().center();

        // An arrow, left selected: the options panel and the colour selector slide in above the tool bar.
        QVERIFY(key(QStringLiteral("a")));
        QVERIFY(drag(centre + QPoint(-120, -60), centre + QPoint(40, 10)));
        // The selector's first slide waits for its first frame, which compiles the wheel's shader: slow on a
        // software renderer.
        QTest::qWait(3000);

        // The wheel's base line is centred, 103 px above the window's bottom edge with the options panel
        // shown: the tool bar's margin (28), the tool bar (56) and the panel's lift. The drag stays well inside
        // the right quarter.
        const QRect frame = activeWindowGeometry();
        const QPoint base(frame.left() + frame.width() / 2, frame.bottom() + 1 - 103);
        QVERIFY(drag(base + QPoint(25, -25), base + QPoint(50, -45)));
        QTest::qWait(500);
        QTRY_VERIFY2_WITH_TIMEOUT(!program.setting(QStringLiteral("colors/history")).toStringList().isEmpty(),
                                  qPrintable(program.output().right(3000)), 10000);
        const QString recorded = program.setting(QStringLiteral("colors/history")).toStringList().first();

        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), 10000);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(type(home + QStringLiteral("/recoloured")));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/recoloured.kescapture");
        const QString savedLine = QStringLiteral("Document saved successfully to: ") + saved;
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(savedLine), qPrintable(program.output().right(3000)),
                                  15000);
        const QColor recoloured = savedArrowColour(saved);
        QVERIFY(recoloured.isValid());
        QCOMPARE(recoloured.name(QColor::HexRgb).toUpper(), recorded);

        // One undo step takes the whole drag back.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        QVERIFY(key(QStringLiteral("ctrl+z")));
        QTest::qWait(300);
        QVERIFY(key(QStringLiteral("ctrl+s")));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(savedLine) == 2, qPrintable(program.output().right(3000)),
                                  15000);
        const QColor restored = savedArrowColour(saved);
        QVERIFY(restored.isValid());
        QVERIFY2(restored != recoloured, qPrintable(restored.name()));
        QCOMPARE(program.setting(QStringLiteral("colors/history")).toStringList().first(), recorded);
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(TestColorSelectorRun)

#include "tst_colorselectorrun.moc"
