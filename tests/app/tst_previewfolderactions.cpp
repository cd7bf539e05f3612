#include "historytestsupport.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace X11TestSupport;

namespace {

const QString kPreviewFolder = QStringLiteral("Kestrelio Recent Captures");
const QString kDeleteConfirm = QStringLiteral("Delete Capture");
const QString kSaveDialog = QStringLiteral("Save Image As");
// On a 1920 x 1080 screen the rolled-over top card lies at (122, 882), 189 x 142; its action bar's buttons,
// 24 px apart by 4, are centred on the card 24 px above its bottom.
constexpr double kCardCentreX = 122 + 189 / 2.0;
constexpr int kBarCentreY = 882 + 142 - 7 - 17;
constexpr QSize kCaptureSize(715, 2600);

quint32 visibleWindowNamed(const QString& name)
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)})
        .section(QLatin1Char('\n'), 0, 0)
        .toUInt();
}

bool moveTo(const QPoint& point)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

}

// The real program's preview folder on Xvfb with openbox: the buttons of a card as a user presses them,
// and what they leave on the clipboard, in the save folder and on the screen.
class TestPreviewFolderActions : public QObject
{
    Q_OBJECT

private:
    // The bar holds edit, copy, save, share where something can take a shared file, and delete.
    QPoint button(const QString& kind) const
    {
        const QStringList kinds = m_shareAvailable
            ? QStringList{QStringLiteral("edit"), QStringLiteral("copy"), QStringLiteral("save"), QStringLiteral("share"),
                          QStringLiteral("trash")}
            : QStringList{QStringLiteral("edit"), QStringLiteral("copy"), QStringLiteral("save"), QStringLiteral("trash")};
        const double rowLeft = kCardCentreX - (kinds.size() * 24 + (kinds.size() - 1) * 4) / 2.0;
        return QPoint(qRound(rowLeft + 12 + 28 * kinds.indexOf(kind)), kBarCentreY);
    }

    // Shows the folder by its hotkey and rolls the top card out under the pointer, its bar shown.
    void pointAtTheTopCard()
    {
        if (visibleWindowNamed(kPreviewFolder) == 0) {
            QVERIFY(moveTo(QPoint(1500, 300)));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+l")}));
            QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(kPreviewFolder) != 0, ProgramRun::kWindowTimeoutMs);
        }
        QVERIFY(moveTo(QPoint(200, 940)));
        QTest::qWait(300);
        QVERIFY(moveTo(button(QStringLiteral("edit"))));
        // The roll-out, the bar's fade and the click-through switch settle.
        QTest::qWait(600);
    }

    void press(const QString& kind)
    {
        QVERIFY(moveTo(button(kind)));
        QTest::qWait(200);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    }

private slots:
    void initTestCase()
    {
        m_program = std::make_unique<ProgramRun>();
        m_saves = m_program->path(QStringLiteral("captures"));
        QVERIFY(QDir().mkpath(m_saves));
        m_document = QDir(m_saves).filePath(QStringLiteral("shot.kescapture"));
        // Taller than the stored thumbnail's 2048 px bound, as a scrolling capture is.
        HistoryTest::Document capture;
        capture.frameImage = HistoryTest::filled(kCaptureSize.width(), kCaptureSize.height());
        capture.selection = QRect(QPoint(0, 0), kCaptureSize);
        QVERIFY(HistoryTest::writeDocument(m_document, capture));
        // No applications of the system: only an e-mail program can take a shared file.
        m_program->environment().insert(QStringLiteral("XDG_DATA_DIRS"), m_program->path(QStringLiteral("data")));
        m_shareAvailable = !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
        m_program->seedReturningUser({{QStringLiteral("capture/saveDirectory"), m_saves}});
        m_program->start();
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Hotkey [showHistory] registered: Meta+Shift+L")),
                 qPrintable(m_program->output()));
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(m_program->output()));
    }

    // The capture at its own pixels, not the stored 320 x 180 thumbnail, as another client reads the clipboard.
    void copyPutsTheCaptureOnTheClipboard()
    {
        pointAtTheTopCard();
        press(QStringLiteral("copy"));
        QImage copied;
        QTRY_VERIFY_WITH_TIMEOUT((copied = QImage::fromData(commandBytes(QStringLiteral("xclip"),
                                                                          {QStringLiteral("-selection"),
                                                                           QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                                           QStringLiteral("image/png"), QStringLiteral("-o")}),
                                                             "PNG"))
                                     .size()
                                     == kCaptureSize,
                                 ProgramRun::kWindowTimeoutMs);
    }

    // "Save Image As" is a window of its own that takes the keyboard; a name typed without a suffix gets
    // the chosen type's, JPEG at first, and the file holds the capture at its own pixels as a JPEG image.
    void saveAsTakesATypedName()
    {
        pointAtTheTopCard();
        press(QStringLiteral("save"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(kSaveDialog) != 0, ProgramRun::kWindowTimeoutMs);
        QTest::qWait(500);
        // Over the suggested name.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("shot")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        const QString saved = QDir(m_saves).filePath(QStringLiteral("shot.jpeg"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), ProgramRun::kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindowNamed(kSaveDialog), 0u, ProgramRun::kWindowTimeoutMs);
        QImageReader reader(saved);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.read().size(), kCaptureSize);
        QVERIFY(m_program->waitForOutput(QStringLiteral("Image saved to: ") + saved));
    }

    // The confirmation opens centred on the screen and has the keyboard at once: Escape on the very first
    // prompt closes it and deletes nothing.
    void escapeDismissesTheFirstDeleteConfirmation()
    {
        pointAtTheTopCard();
        press(QStringLiteral("trash"));
        quint32 confirm = 0;
        QTRY_VERIFY_WITH_TIMEOUT((confirm = visibleWindowNamed(kDeleteConfirm)) != 0, ProgramRun::kWindowTimeoutMs);
        QCOMPARE(xwininfoGeometry(confirm), QRect(680, 380, 560, 320));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindowNamed(kDeleteConfirm), 0u, ProgramRun::kWindowTimeoutMs);
        QTest::qWait(300);
        QVERIFY(QFile::exists(m_document));
    }

    void cleanupTestCase() { m_program.reset(); }

private:
    std::unique_ptr<ProgramRun> m_program;
    QString m_saves;
    QString m_document;
    bool m_shareAvailable = false;
};

QTEST_MAIN(TestPreviewFolderActions)
#include "tst_previewfolderactions.moc"
