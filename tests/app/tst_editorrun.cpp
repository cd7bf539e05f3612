#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentmanager.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

using X11TestSupport::commandBytes;
using X11TestSupport::commandOutput;

QString activeWindowName()
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
        .trimmed();
}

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

bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

bool type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool drag(const QPoint& from, const QPoint& to)
{
    const auto move = [](const QPoint& at) {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };
    bool sent = move(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(20);
        sent = sent && move(from + (to - from) * step / 8);
    }
    return sent && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool click(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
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
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), saveFolder}});
        const QString png = home + QStringLiteral("/shot.png");
        QImage source(400, 300, QImage::Format_RGB32);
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
        QTest::qWait(1000);
        const QPoint centre = activeWindowGeometry().center();

        // An arrow, then a text ended by Return; the next key is the rectangle tool's, which then draws.
        QVERIFY(key(QStringLiteral("a")));
        QVERIFY(drag(centre + QPoint(-120, -60), centre + QPoint(40, 10)));
        QVERIFY(key(QStringLiteral("t")));
        QVERIFY(click(centre + QPoint(-100, 60)));
        QTest::qWait(300);
        QVERIFY(type(QStringLiteral("abc")));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(key(QStringLiteral("r")));
        QVERIFY(drag(centre + QPoint(60, -80), centre + QPoint(140, -20)));
        QTest::qWait(300);
        // The same in a sticky note, followed by the ellipse tool.
        QVERIFY(key(QStringLiteral("n")));
        QVERIFY(click(centre + QPoint(100, 60)));
        QTest::qWait(300);
        QVERIFY(type(QStringLiteral("note")));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(key(QStringLiteral("o")));
        QVERIFY(drag(centre + QPoint(-160, -120), centre + QPoint(-120, -90)));
        QTest::qWait(300);

        // Save As with a name typed without its extension.
        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), 10000);
        QVERIFY(QFileInfo(saveFolder).isDir());
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(type(home + QStringLiteral("/doc2")));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/doc2.kescapture");
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Document saved successfully to: ") + saved),
                                  qPrintable(program.output().right(3000)), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);

        // Export into a folder that does not exist yet.
        QVERIFY(key(QStringLiteral("ctrl+e")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Export Image"), 10000);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        const QString exported = home + QStringLiteral("/Pictures/exports/export1.png");
        QVERIFY(type(home + QStringLiteral("/Pictures/exports/export1")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Image exported to ") + exported),
                                  qPrintable(program.output().right(3000)), 15000);
        // At the default resolution, the screen's own: the image's pixels, on an ordinary and on a
        // high-density screen alike, neither doubled nor halved.
        const double ratio = qApp->primaryScreen()->devicePixelRatio();
        const QSize expected = source.size();
        QCOMPARE(QImage(exported).size(), expected);

        // Copy, from the utility bar's button.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        // The bar sits at the window's left, centred below the 40 px title strip; Copy is its fifth row.
        const QRect frame = activeWindowGeometry();
        const int strip = qRound(40 * ratio);
        QVERIFY(click(QPoint(frame.left() + qRound(19 * ratio),
                             frame.top() + strip + (frame.height() - strip) / 2 - qRound(5 * ratio))));
        QTRY_VERIFY_WITH_TIMEOUT(program.output().contains(QStringLiteral("Image copied to clipboard")), 10000);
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

private:
    QProcess m_bus;
};

QTEST_MAIN(TestEditorRun)

#include "tst_editorrun.moc"
