#include "annotationfactory.h"
#include "documenttestsupport.h"
#include "programrun.h"
#include "shotineditor.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

using X11TestSupport::commandOutput;

const QString kPreviewFolder = QStringLiteral("Kestrelio Recent Captures");
const QString kOverlayTitle = QStringLiteral("Kestrelio Capture");
const QString kCaptureStarts = QStringLiteral("Starting capture session with mode");
const QString kShowingPicture = QStringLiteral("Showing editor for document: \"picture\"");
// The close prompt in the editor at scale 1: 400 px wide, centred in the window, its buttons 16 px in.
constexpr int kPromptWidth = 400;
constexpr int kPromptPadding = 16;

// The ids of the mapped windows whose name is exactly the text.
QStringList shownWindows(const QString& name)
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QImage screen()
{
    return QImage::fromData(X11TestSupport::commandBytes(QStringLiteral("import"),
                                                         {QStringLiteral("-window"), QStringLiteral("root"),
                                                          QStringLiteral("png:-")}),
                            "PNG");
}

// The theme's danger red (#DC2626), in which the prompt writes "Discard and close".
bool isDanger(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0xdc) <= 8 && std::abs(qGreen(pixel) - 0x26) <= 8 && std::abs(qBlue(pixel) - 0x26) <= 8;
}

// Where the prompt's "Discard and close" is drawn inside the area; empty while no prompt is shown.
QRect discardLabel(const QRect& area)
{
    const QImage shot = screen();
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.valid(x, y) && isDanger(shot.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found.width() > 40 ? found : QRect();
}

// A saved capture of a plain image, written as the program writes one; its title is the file's name.
bool writeCapture(const QString& path)
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return DocumentTestSupport::writeImageDocument(path, image);
}

}

// Requests that wait for something the user answers, in the real program on Xvfb with openbox: a capture
// or a file that must first close an editor with unsaved changes, and the preview folder around a
// capture that ends without an image.
class TestPendingRequestsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void init()
    {
        m_program = std::make_unique<ProgramRun>();
        m_folder = m_program->path(QStringLiteral("captures"));
        QVERIFY(QDir().mkpath(m_folder));
        m_program->seedReturningUser({{QStringLiteral("capture/saveDirectory"), m_folder},
                                      {QStringLiteral("capture/delaySeconds"), 3}});
        m_program->start();
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
                 qPrintable(m_program->failureReport()));
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(m_program->failureReport()));
    }

    void cleanup()
    {
        xdotool({QStringLiteral("keyup"), QStringLiteral("super"), QStringLiteral("shift")});
        m_program.reset();
    }

    // A capture by its hotkey, or a picture handed over by a second launch, while the editor holds unsaved
    // changes: the close prompt asks first. "Discard and close" and "Save" let the editor go and the
    // request go on; "Keep working" and Escape keep the editor and drop the request, which a later close
    // does not bring back.
    void aRequestGoesOnOnceThePromptLetsTheEditorGo_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<QString>("answer");
        QTest::newRow("capture, Discard and close") << true << "discard";
        QTest::newRow("capture, Save") << true << "save";
        QTest::newRow("capture, Escape") << true << "escape";
        QTest::newRow("file handed over, Discard and close") << false << "discard";
        QTest::newRow("file handed over, Save") << false << "save";
        QTest::newRow("file handed over, Escape") << false << "escape";
        QTest::newRow("file handed over, Keep working") << false << "keep";
    }

    void aRequestGoesOnOnceThePromptLetsTheEditorGo()
    {
        QFETCH(bool, capture);
        QFETCH(QString, answer);
        const QString work = m_folder + QStringLiteral("/work.kescapture");
        const QString picture = writePicture();
        QVERIFY(!picture.isEmpty());
        const QRect editor = editUnsaved(work);
        QVERIFY2(editor.isValid(), qPrintable(m_program->failureReport()));

        const qsizetype before = m_program->output().size();
        if (capture) {
            QVERIFY(ShotInEditor::key(QStringLiteral("super+shift+1")));
            QVERIFY2(m_program->waitForOutput(QStringLiteral("Closing editor before starting capture")),
                     qPrintable(m_program->failureReport()));
        } else {
            ProgramRun second;
            second.environment() = m_program->environment();
            second.start({picture});
            QVERIFY2(second.waitForExit(), qPrintable(second.failureReport()));
            QVERIFY2(m_program->waitForOutput(QStringLiteral("Current document is dirty, closing before opening file")),
                     qPrintable(m_program->failureReport()));
        }
        const QRect promptArea = closePromptArea(editor);
        const QRect discard = settledDiscardLabel(promptArea);
        QVERIFY2(discard.isValid(), qPrintable(m_program->failureReport()));

        if (answer == QLatin1String("discard")) {
            QVERIFY(ShotInEditor::click(discard.center()));
        } else if (answer == QLatin1String("save")) {
            QVERIFY(ShotInEditor::click(QPoint(promptArea.left() + kPromptPadding + 12, discard.center().y())));
            QVERIFY2(m_program->waitForOutput(QStringLiteral("Document saved successfully to: \"") + work + QLatin1Char('"')),
                     qPrintable(m_program->failureReport()));
            QVERIFY(closeAfterSave(discard));
        } else if (answer == QLatin1String("keep")) {
            // "Keep working" follows "Discard and close" at the right end of the row.
            QVERIFY(ShotInEditor::click(QPoint(discard.right() + 55, discard.center().y())));
        } else {
            QVERIFY(ShotInEditor::key(QStringLiteral("Escape")));
        }

        if (answer == QLatin1String("escape") || answer == QLatin1String("keep")) {
            QTRY_VERIFY_WITH_TIMEOUT(!discardLabel(promptArea).isValid(), ProgramRun::kWindowTimeoutMs);
            QTest::qWait(2000);
            QCOMPARE(ShotInEditor::activeWindowName(), QStringLiteral("work"));
            // Closed after all, without its changes: the dropped request stays dropped.
            QVERIFY(ShotInEditor::key(QStringLiteral("ctrl+w")));
            QVERIFY(settledDiscardLabel(promptArea).isValid());
            QVERIFY(ShotInEditor::click(discardLabel(promptArea).center()));
            QTRY_VERIFY_WITH_TIMEOUT(shownWindows(QStringLiteral("work")).isEmpty(), ProgramRun::kWindowTimeoutMs);
            QTest::qWait(2000);
            const QString after = m_program->output().mid(before);
            QVERIFY2(!after.contains(kCaptureStarts) && !after.contains(kShowingPicture), qPrintable(after.right(3000)));
            QCOMPARE(DocumentTestSupport::annotationCount(work), 0);
            return;
        }

        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(QStringLiteral("work")).isEmpty(), ProgramRun::kWindowTimeoutMs);
        if (capture) {
            QVERIFY2(m_program->waitForOutput(kCaptureStarts + QStringLiteral(" 2")), qPrintable(m_program->failureReport()));
            // The screen's capture arrives in the preview folder and is saved beside the first.
            QTRY_VERIFY_WITH_TIMEOUT(!shownWindows(kPreviewFolder).isEmpty(), ProgramRun::kWindowTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(QDir(m_folder).entryList({QStringLiteral("*.kescapture")}, QDir::Files).size(), 2,
                                      ProgramRun::kWindowTimeoutMs);
        } else {
            QVERIFY2(m_program->waitForOutput(kShowingPicture), qPrintable(m_program->failureReport()));
            QTRY_COMPARE_WITH_TIMEOUT(ShotInEditor::activeWindowName(), QStringLiteral("picture"),
                                      ProgramRun::kWindowTimeoutMs);
        }
        QCOMPARE(DocumentTestSupport::annotationCount(work), answer == QLatin1String("save") ? 1 : 0);
    }

    // A document and then a picture handed over while the close prompt is up wait for it: once an answer
    // lets the editor go, both open, in their order, and each launch said it was taken.
    void filesHandedOverDuringThePromptOpenInTurn_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Discard and close") << "discard";
        QTest::newRow("Save") << "save";
    }

    void filesHandedOverDuringThePromptOpenInTurn()
    {
        QFETCH(QString, answer);
        const QString work = m_folder + QStringLiteral("/work.kescapture");
        const QString other = m_program->path(QStringLiteral("home/other.kescapture"));
        QVERIFY(writeCapture(other));
        const QString picture = writePicture();
        QVERIFY(!picture.isEmpty());
        const QRect editor = editUnsaved(work);
        QVERIFY2(editor.isValid(), qPrintable(m_program->failureReport()));
        QVERIFY(ShotInEditor::key(QStringLiteral("ctrl+w")));
        const QRect promptArea = closePromptArea(editor);
        QRect discard = settledDiscardLabel(promptArea);
        QVERIFY2(discard.isValid(), qPrintable(m_program->failureReport()));

        const qsizetype before = m_program->output().size();
        for (const QString& path : {other, picture}) {
            ProgramRun second;
            second.environment() = m_program->environment();
            second.start({path});
            QVERIFY2(second.waitForExit(), qPrintable(second.failureReport()));
            QCOMPARE(second.process().exitCode(), 0);
        }
        QTest::qWait(1000);
        discard = discardLabel(promptArea);
        QVERIFY2(discard.isValid(), qPrintable(m_program->failureReport()));
        if (answer == QLatin1String("discard")) {
            QVERIFY(ShotInEditor::click(discard.center()));
        } else {
            QVERIFY(ShotInEditor::click(QPoint(promptArea.left() + kPromptPadding + 12, discard.center().y())));
            QVERIFY2(m_program->waitForOutput(QStringLiteral("Document saved successfully to: \"") + work + QLatin1Char('"')),
                     qPrintable(m_program->failureReport()));
            QVERIFY(closeAfterSave(discard));
        }
        QVERIFY2(m_program->waitForOutput(kShowingPicture), qPrintable(m_program->failureReport()));
        QTRY_COMPARE_WITH_TIMEOUT(ShotInEditor::activeWindowName(), QStringLiteral("picture"), ProgramRun::kWindowTimeoutMs);
        const QString after = m_program->output().mid(before);
        const qsizetype shownOther = after.indexOf(QStringLiteral("Showing editor for document: \"other\""));
        QVERIFY2(shownOther >= 0 && shownOther < after.indexOf(kShowingPicture), qPrintable(after.right(3000)));
    }

    // The folder shown by its hotkey hides for a capture and comes back when the capture is cancelled:
    // by Escape in the region overlay, or by a click on a delayed capture's countdown.
    void theFolderComesBackAfterACancelledCapture_data()
    {
        QTest::addColumn<QString>("hotkey");
        QTest::newRow("region capture, Escape") << "super+shift+2";
        QTest::newRow("delayed screen capture, Cancel on the countdown") << "super+shift+8";
    }

    void theFolderComesBackAfterACancelledCapture()
    {
        QFETCH(QString, hotkey);
        QVERIFY(ShotInEditor::moveTo(QPoint(1500, 300)));
        QVERIFY(ShotInEditor::key(QStringLiteral("super+shift+l")));
        QTRY_VERIFY_WITH_TIMEOUT(!shownWindows(kPreviewFolder).isEmpty(), ProgramRun::kWindowTimeoutMs);
        QTest::qWait(500);

        QVERIFY(ShotInEditor::key(hotkey));
        QTRY_VERIFY2_WITH_TIMEOUT(!shownWindows(kOverlayTitle).isEmpty(), qPrintable(m_program->failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QVERIFY(shownWindows(kPreviewFolder).isEmpty());
        QTest::qWait(500);
        if (hotkey == QLatin1String("super+shift+2")) {
            QVERIFY(ShotInEditor::key(QStringLiteral("Escape")));
        } else {
            // The countdown's card at the top centre; under the pointer it pauses and reads "Cancel".
            const QPoint card(860 + 100, 48 + 120);
            QVERIFY(ShotInEditor::click(card));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(shownWindows(kOverlayTitle).isEmpty(), qPrintable(m_program->failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(!shownWindows(kPreviewFolder).isEmpty(), qPrintable(m_program->failureReport()),
                                  5000);
        QVERIFY(QDir(m_folder).entryList({QStringLiteral("*.kescapture")}, QDir::Files).isEmpty());
    }

private:
    // The prompt about the window's centre, above the arrow tool's colour wheel, whose reds reach down from
    // 100 px below it.
    static QRect closePromptArea(const QRect& editor)
    {
        return {editor.center().x() - kPromptWidth / 2, editor.center().y() - 100, kPromptWidth, 190};
    }

    // "Discard and close" once the prompt has come and its opening has settled; empty when it does not come.
    static QRect settledDiscardLabel(const QRect& promptArea)
    {
        if (!QTest::qWaitFor([&promptArea] { return discardLabel(promptArea).isValid(); }, ProgramRun::kWindowTimeoutMs))
            return {};
        QTest::qWait(500);
        return discardLabel(promptArea);
    }

    // A picture in the home folder, titled "picture"; empty when it cannot be written.
    QString writePicture() const
    {
        const QString picture = m_program->path(QStringLiteral("home/picture.png"));
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image.save(picture) ? picture : QString();
    }

    // Writes the capture, opens it in the editor and draws an arrow in the upper left of the canvas, clear
    // of where the close prompt comes; the editor's frame, invalid when any step fails.
    QRect editUnsaved(const QString& path)
    {
        if (!writeCapture(path))
            return {};
        const QRect editor = openInEditor(path);
        const QPoint from = editor.center() - QPoint(260, 150);
        if (!editor.isValid() || !ShotInEditor::key(QStringLiteral("a"))
            || !ShotInEditor::drawAnnotation(*m_program, from, from + QPoint(120, 50)))
            return {};
        QTest::qWait(300);
        return editor;
    }

    // Whether the editor of "work" goes once its save has landed. A save that outlasts the grace period
    // leaves the prompt up, now with "Close" where "Discard and close" ended; a click while it comes back
    // may be lost, so it is clicked again.
    static bool closeAfterSave(const QRect& discard)
    {
        const auto gone = [] { return shownWindows(QStringLiteral("work")).isEmpty(); };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (QTest::qWaitFor(gone, 3000))
                return true;
            if (!ShotInEditor::click(QPoint(discard.right() - 12, discard.center().y())))
                return false;
        }
        return QTest::qWaitFor(gone, 3000);
    }

    // Opens the capture through a second launch; the editor's frame once it has the keyboard and has come
    // to rest, invalid when it does not.
    QRect openInEditor(const QString& path)
    {
        ProgramRun second;
        second.environment() = m_program->environment();
        second.start({path});
        const QString title = QFileInfo(path).completeBaseName();
        if (!second.waitForExit() || !m_program->waitForOutput(QStringLiteral("Showing editor for document: \"%1\"").arg(title))
            || !QTest::qWaitFor([&title] { return ShotInEditor::activeWindowName() == title; },
                                ProgramRun::kWindowTimeoutMs))
            return {};
        const QRect frame = ShotInEditor::settledFrame(ShotInEditor::activeWindow());
        // The first frames of a new editor keep the program busy for a moment.
        QTest::qWait(3000);
        return frame;
    }

    std::unique_ptr<ProgramRun> m_program;
    QString m_folder;
};

QTEST_MAIN(TestPendingRequestsRun)
#include "tst_pendingrequestsrun.moc"
