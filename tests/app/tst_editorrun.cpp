#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentmanager.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "shotineditor.h"
#include "wheelonscreen.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <optional>

namespace {

using namespace ShotInEditor;
using X11TestSupport::commandBytes;
using X11TestSupport::commandOutput;

// The active window's frame in root pixels.
QRect activeWindowGeometry()
{
    const QString shell = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"),
                                                                    QStringLiteral("getwindowgeometry"),
                                                                    QStringLiteral("--shell")});
    QMap<QString, int> values;
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair.at(0), pair.at(1).toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// A click with a text tool in force; true once the program has opened the annotation's creation step,
// and the annotation takes what is typed.
bool startWriting(ProgramRun& program, QPoint at)
{
    const QString opened = QStringLiteral("Beginning macro: Create ");
    const int before = program.output().count(opened);
    return click(at)
        && QTest::qWaitFor([&] { return program.output().count(opened) > before; }, ProgramRun::kWindowTimeoutMs);
}

// The colour of the one arrow of a saved document; invalid unless it holds exactly one annotation.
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

QImage clipboardImage()
{
    return QImage::fromData(commandBytes(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                                                   QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                                   QStringLiteral("image/png"), QStringLiteral("-o")}),
                            "PNG");
}

}

// The editor as a new user meets it: a PNG opened by a second launch, annotated with the mouse and the
// keyboard, saved and exported under typed names through the desktop's file dialog, and copied.
class TestEditorRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        // No portal on this bus: the program shows Qt's own dialog.
        QVERIFY(!startPrivateSessionBus(m_bus).isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void annotateSaveExportCopy()
    {
        ProgramRun program;
        const QString home = program.path(QStringLiteral("home"));
        const QString saveFolder = home + QStringLiteral("/Pictures/kestrelio");
        QImage source(400, 300, QImage::Format_RGB32);
        source.fill(QColor(40, 90, 160));
        const OpenedEditor editor = openShot(program, source);
        QVERIFY2(editor.failure.isEmpty(), qPrintable(editor.failure));
        const QPoint centre = editor.frame.center();

        // An arrow, then a text ended by Return; the next key is the rectangle tool's, which then draws.
        QVERIFY(key(QStringLiteral("a")));
        QVERIFY(drawAnnotation(program, centre + QPoint(-120, -60), centre + QPoint(40, 10)));
        QVERIFY(key(QStringLiteral("t")));
        QVERIFY2(startWriting(program, centre + QPoint(-100, 60)),
                 qPrintable(program.output().right(3000)));
        QVERIFY(type(QStringLiteral("abc")));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(key(QStringLiteral("r")));
        QVERIFY(drawAnnotation(program, centre + QPoint(60, -80), centre + QPoint(140, -20)));
        // The same in a sticky note, followed by the ellipse tool.
        QVERIFY(key(QStringLiteral("n")));
        QVERIFY2(startWriting(program, centre + QPoint(100, 60)),
                 qPrintable(program.output().right(3000)));
        QVERIFY(type(QStringLiteral("note")));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(key(QStringLiteral("o")));
        QVERIFY(drawAnnotation(program, centre + QPoint(-160, -120), centre + QPoint(-120, -90)));

        // Save As with a name typed without its extension.
        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), ProgramRun::kWindowTimeoutMs);
        QVERIFY(QFileInfo(saveFolder).isDir());
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(type(home + QStringLiteral("/doc2")));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/doc2.kescapture");
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Document saved successfully to: \"") + saved + QLatin1Char('"')),
                                  qPrintable(program.output().right(3000)), ProgramRun::kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);

        // Export into a folder that does not exist yet.
        QVERIFY(key(QStringLiteral("ctrl+e")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Export Image"), ProgramRun::kWindowTimeoutMs);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        const QString exported = home + QStringLiteral("/Pictures/exports/export1.png");
        QVERIFY(type(home + QStringLiteral("/Pictures/exports/export1")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Image exported to ") + exported),
                                  qPrintable(program.output().right(3000)), ProgramRun::kWindowTimeoutMs);
        // At the default resolution, the screen's own: the image's pixels, on an ordinary and on a
        // high-density screen alike, neither doubled nor halved.
        const double ratio = qApp->primaryScreen()->devicePixelRatio();
        const QSize expected = source.size();
        QCOMPARE(QImage(exported).size(), expected);

        // Copy, from the utility bar's button.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);
        // The bar sits at the window's left, centred below the 40 px title strip; Copy is its fifth row.
        const QRect frame = activeWindowGeometry();
        const int strip = qRound(40 * ratio);
        QVERIFY(click(QPoint(frame.left() + qRound(19 * ratio),
                             frame.top() + strip + (frame.height() - strip) / 2 - qRound(5 * ratio))));
        QTRY_VERIFY_WITH_TIMEOUT(program.output().contains(QStringLiteral("Image copied to clipboard")),
                                 ProgramRun::kWindowTimeoutMs);
        QCOMPARE(clipboardImage().size(), expected);

        // What was drawn and typed is in the saved document.
        DocumentManager reader(nullptr);
        Document* loaded = reader.loadDocument(saved);
        QVERIFY(loaded);
        QStringList types;
        QMap<QString, QString> texts;
        CompositionModel* model = loaded->compositionModel();
        for (const QString& id : model->getAllAnnotationIds()) {
            Annotation* annotation = model->getAnnotation(id);
            types.append(annotation->type());
            if (annotation->property("text").isValid())
                texts.insert(annotation->type(), annotation->property("text").toString());
        }
        types.sort();
        QCOMPARE(types, (QStringList{QStringLiteral("arrow"), QStringLiteral("ellipse"), QStringLiteral("rectangle"),
                                     QStringLiteral("sticky_note"), QStringLiteral("text")}));
        QCOMPARE(texts.value(QStringLiteral("text")), QStringLiteral("abc"));
        QCOMPARE(texts.value(QStringLiteral("sticky_note")), QStringLiteral("note"));
    }

    // A drag on the colour wheel recolours the selected arrow as one undo step, and the colour it ended on
    // heads the stored history.
    void wheelDragRecoloursTheSelectedArrow()
    {
        ProgramRun program;
        const QString home = program.path(QStringLiteral("home"));
        QImage source(800, 500, QImage::Format_RGB32);
        source.fill(QColor(40, 90, 160));
        const OpenedEditor editor = openShot(program, source);
        QVERIFY2(editor.failure.isEmpty(), qPrintable(editor.failure));
        const QPoint centre = editor.frame.center();

        // An arrow, left selected: the colour selector slides in above the tool bar once its wheel is drawn,
        // which the first time waits for the wheel's shader.
        QVERIFY(key(QStringLiteral("a")));
        QVERIFY(drag(centre + QPoint(-120, -60), centre + QPoint(40, 10)));
        const std::optional<WheelOnScreen::DrawnWheel> wheel = WheelOnScreen::settledWheel(activeWindowGeometry());
        QVERIFY2(wheel, "the colour wheel never came to rest on the screen");
        const QString saved = home + QStringLiteral("/recoloured.kescapture");
        const QString savedLine = QStringLiteral("Document saved successfully to: \"") + saved + QLatin1Char('"');
        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), ProgramRun::kWindowTimeoutMs);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(type(home + QStringLiteral("/recoloured")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(savedLine) == 1, qPrintable(program.output().right(3000)),
                                  ProgramRun::kWindowTimeoutMs);
        const QColor drawn = savedArrowColour(saved);
        QVERIFY(drawn.isValid());
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);

        // Up and to the right of the centre: the tone quarter, away from its white and black ends.
        const auto onWheel = [&wheel](double right, double up) {
            return (wheel->centre + QPointF(right, -up) * wheel->reach).toPoint();
        };
        QVERIFY(drag(onWheel(0.35, 0.35), onWheel(0.7, 0.55)));
        QTRY_VERIFY2_WITH_TIMEOUT(!program.setting(QStringLiteral("colors/history")).toStringList().isEmpty(),
                                  qPrintable(program.output().right(3000)), ProgramRun::kWindowTimeoutMs);
        const QString recorded = program.setting(QStringLiteral("colors/history")).toStringList().first();
        QVERIFY(key(QStringLiteral("ctrl+s")));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(savedLine) == 2, qPrintable(program.output().right(3000)),
                                  ProgramRun::kWindowTimeoutMs);
        const QColor recoloured = savedArrowColour(saved);
        QCOMPARE(recoloured.name(QColor::HexRgb).toUpper(), recorded);
        QVERIFY2(recoloured != drawn, qPrintable(drawn.name()));

        // One undo step takes the whole drag back.
        QVERIFY(key(QStringLiteral("ctrl+z")));
        QTRY_VERIFY_WITH_TIMEOUT(program.output().contains(QStringLiteral("Undoing: ")), ProgramRun::kWindowTimeoutMs);
        QVERIFY(key(QStringLiteral("ctrl+s")));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(savedLine) == 3, qPrintable(program.output().right(3000)),
                                  ProgramRun::kWindowTimeoutMs);
        QCOMPARE(savedArrowColour(saved), drawn);
        QCOMPARE(program.setting(QStringLiteral("colors/history")).toStringList().first(), recorded);
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(TestEditorRun)

#include "tst_editorrun.moc"
