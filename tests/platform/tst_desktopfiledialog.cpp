/*
 * Opens a DesktopFileDialog in its two forms and checks the file, the filter and the signals that
 * come out of it. A private session bus is started first; tests that want a portal publish a fake
 * one on it, and the others leave it without one and so meet the widget dialog. saveDialog()
 * prepares the same proposal for each case, and shownWidget() waits until the dialog is the active
 * window. Only then may typeName() run, since the keys go to whatever window has the focus. The
 * signal spies are made before open(), so an early answer is not missed.
 */
#include "desktopfiledialog.h"
#include "fakefilechooserportal.h"
#include "privatesessionbus.h"
#include "xdotool.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

// The program's file dialog as a user meets it: Qt's widget dialog typed into with xdotool while no
// portal answers, and the file chooser portal's request and response while a fake one does.
class TestDesktopFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void widgetDialogHonoursTheTypedName_data();
    void widgetDialogHonoursTheTypedName();
    void replacingAFileAsksFirst_data();
    void replacingAFileAsksFirst();
    void acceptButtonNamesTheMode_data();
    void acceptButtonNamesTheMode();
    void portalAnswerIsTheChoice_data();
    void portalAnswerIsTheChoice();
    void portalIsAskedWhatTheDialogProposes();

private:
    DesktopFileDialog* saveDialog(int filterIndex);
    template<typename T>
    T* shownWidget();
    void typeName(const QString& name, const QString& finalKey = QStringLiteral("Return"));

    QProcess m_bus;
    // Kept because the fake portal is given the address of the bus it has to appear on.
    QString m_busAddress;
    // Shared by the whole run. Only existing.png is ever created in it, so the names typed in the
    // other widget tests do not raise the question about replacing a file.
    QTemporaryDir m_folder;
};

void TestDesktopFileDialog::initTestCase()
{
    m_busAddress = startPrivateSessionBus(m_bus);
    // A failure here stops the run before the first test, as Qt Test skips the test functions when
    // initTestCase() fails.
    QVERIFY(!m_busAddress.isEmpty());
    QVERIFY(m_folder.isValid());
}

void TestDesktopFileDialog::cleanupTestCase()
{
    m_bus.kill();
    // Waits for the daemon to end, because a QProcess destroyed while its program still runs warns
    // and kills it then.
    m_bus.waitForFinished();
}

// Returns a dialog that is not open yet and proposes "Shot 1", without an extension, in the test
// folder. Filter 0 is PNG and filter 1 is JPEG. Tests for opening a file change the mode
// afterwards, and each test deletes the dialog itself.
DesktopFileDialog* TestDesktopFileDialog::saveDialog(int filterIndex)
{
    auto* dialog = new DesktopFileDialog(this);
    dialog->setTitle(QStringLiteral("Export Image"));
    dialog->setFileMode(DesktopFileDialog::SaveFile);
    dialog->setNameFilters({QStringLiteral("PNG Files (*.png)"), QStringLiteral("JPEG Files (*.jpeg)")});
    dialog->setSelectedNameFilterIndex(filterIndex);
    dialog->setCurrentFolder(QUrl::fromLocalFile(m_folder.path()));
    dialog->setSelectedFile(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Shot 1"))));
    return dialog;
}

// Runs the event loop for up to ten seconds until a top-level T is visible and active, and returns
// it, or null when the time is up.
template<typename T>
T* TestDesktopFileDialog::shownWidget()
{
    T* found = nullptr;
    const auto visibleActive = [&found] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* candidate = qobject_cast<T*>(widget);
            // Being visible is not enough: until the window is active, typed keys would end up
            // elsewhere.
            if (candidate && candidate->isVisible() && QApplication::activeWindow() == candidate)
                found = candidate;
        }
        return found != nullptr;
    };
    if (!QTest::qWaitFor(visibleActive, 10000))
        return nullptr;
    return found;
}

// Replaces what the name field holds, as a user selects it and types over it.
void TestDesktopFileDialog::typeName(const QString& name, const QString& finalKey)
{
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    // The delay is 20 milliseconds between keystrokes. The text goes in without a closing key;
    // finalKey, Return unless the caller says otherwise, then accepts the dialog.
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), name}));
    QVERIFY(xdotool({QStringLiteral("key"), finalKey}));
}

void TestDesktopFileDialog::widgetDialogHonoursTheTypedName_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("typed with extension") << 0 << "doc2.png" << "doc2.png";
    // The chosen filter supplies a missing extension: "doc3" with filter 0 becomes doc3.png, and
    // "doc4" with filter 1 becomes doc4.jpeg.
    QTest::newRow("typed without extension, PNG chosen") << 0 << "doc3" << "doc3.png";
    QTest::newRow("typed without extension, JPEG chosen") << 1 << "doc4" << "doc4.jpeg";
    // An extension that belongs to the other filter wins over the chosen one, so the result is
    // neither doc5.png nor doc5.jpeg.png.
    QTest::newRow("another type's extension kept") << 0 << "doc5.jpeg" << "doc5.jpeg";
}

void TestDesktopFileDialog::widgetDialogHonoursTheTypedName()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    DesktopFileDialog* dialog = saveDialog(filterIndex);
    QSignalSpy accepted(dialog, &DesktopFileDialog::accepted);
    dialog->open();
    // The keys may be sent only after this wait has succeeded.
    QVERIFY(shownWidget<QFileDialog>());
    typeName(typed);
    QTRY_COMPARE_WITH_TIMEOUT(accepted.size(), 1, 10000);
    QCOMPARE(dialog->selectedFile(), QUrl::fromLocalFile(m_folder.filePath(saved)));
    QVERIFY(!dialog->isVisible());
    delete dialog;
}

void TestDesktopFileDialog::replacingAFileAsksFirst_data()
{
    QTest::addColumn<QString>("answerKey");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("yes") << "alt+y" << true;
    // Return presses the question's default button, so this row also checks that the default does
    // not replace the file.
    QTest::newRow("no") << "Return" << false;
}

// Typed with or without its extension, an existing file is replaced only after a yes; after a no
// the dialog stays for another name.
void TestDesktopFileDialog::replacingAFileAsksFirst()
{
    QFETCH(QString, answerKey);
    QFETCH(bool, replaced);

    // Both names lead to existing.png, the second one through the extension that filter 0 adds.
    // The question must therefore look at the completed name and not at the typed one.
    for (const QString& typed : {QStringLiteral("existing.png"), QStringLiteral("existing")}) {
        QFile existing(m_folder.filePath(QStringLiteral("existing.png")));
        // The file has to be there before the name is accepted, or no question would come up.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        DesktopFileDialog* dialog = saveDialog(0);
        QSignalSpy accepted(dialog, &DesktopFileDialog::accepted);
        QSignalSpy rejected(dialog, &DesktopFileDialog::rejected);
        dialog->open();
        QVERIFY(shownWidget<QFileDialog>());
        // The question runs a loop of its own: it is answered from within that loop.
        bool asked = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            // Until the question is the active window, each tick finds no QMessageBox and tries
            // again 100 milliseconds later.
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeWindow());
            if (!question || asked)
                return;
            // Set before the key is sent, so that a further tick cannot answer twice. After a no,
            // a second Return would reach the file dialog and bring the question up again.
            asked = true;
            answer.stop();
            xdotool({QStringLiteral("key"), answerKey});
        });
        // Started before the name is typed, because the test function cannot go on while the
        // question's loop is running.
        answer.start(100);
        typeName(typed);
        QTRY_VERIFY2_WITH_TIMEOUT(asked, qPrintable(typed), 10000);
        if (replaced) {
            QTRY_COMPARE_WITH_TIMEOUT(accepted.size(), 1, 10000);
            // QFile::fileName() is the full path given to the constructor, so typing "existing"
            // also has to select the file with its extension.
            QCOMPARE(dialog->selectedFile(), QUrl::fromLocalFile(existing.fileName()));
        } else {
            // After a no the file dialog has to become active again, with nothing accepted; Escape
            // then closes it and must count as a rejection.
            QFileDialog* stillOpen = shownWidget<QFileDialog>();
            QVERIFY2(stillOpen, qPrintable(typed));
            QVERIFY(accepted.isEmpty());
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
            QTRY_COMPARE_WITH_TIMEOUT(rejected.size(), 1, 10000);
            QVERIFY(accepted.isEmpty());
        }
        delete dialog;
    }
}

void TestDesktopFileDialog::acceptButtonNamesTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("label");

    QTest::newRow("save") << int(DesktopFileDialog::SaveFile) << "Save";
    QTest::newRow("open") << int(DesktopFileDialog::OpenFile) << "Open";
}

void TestDesktopFileDialog::acceptButtonNamesTheMode()
{
    QFETCH(int, mode);
    QFETCH(QString, label);

    DesktopFileDialog* dialog = saveDialog(0);
    // Replaces the save mode that saveDialog() has set, before the dialog is opened.
    dialog->setFileMode(DesktopFileDialog::FileMode(mode));
    QSignalSpy rejected(dialog, &DesktopFileDialog::rejected);
    dialog->open();
    QFileDialog* shown = shownWidget<QFileDialog>();
    QVERIFY(shown);
    auto* buttons = shown->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    const QPushButton* accept = qobject_cast<QPushButton*>(buttons->buttons().value(0));
    QStringList texts;
    // A button's text includes its mnemonic marker, so "&Save" is compared as "Save". The label is
    // searched for among all the buttons, whatever their order.
    for (QAbstractButton* button : buttons->buttons())
        texts.append(button->text().remove(QLatin1Char('&')));
    QVERIFY2(accept && texts.contains(label), qPrintable(texts.join(QLatin1Char(','))));
    // Closing the window without a choice must be reported as rejected().
    dialog->close();
    QTRY_COMPARE(rejected.size(), 1);
    delete dialog;
}

void TestDesktopFileDialog::portalAnswerIsTheChoice_data()
{
    QTest::addColumn<uint>("response");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("filterLabel");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("filterIndex");

    // Response 0 carries a choice, while 1 and 2 both have to end in rejected(). An empty "saved"
    // marks the rows in which nothing may be accepted.
    QTest::newRow("named with extension") << 0u << "doc2.png" << "" << "doc2.png" << 0;
    // The portal returns "doc3" and the JPEG filter although the dialog started with PNG, so both
    // the extension and the selected index have to follow the answer.
    QTest::newRow("named without, JPEG filter chosen") << 0u << "doc3" << "JPEG Files" << "doc3.jpeg" << 1;
    QTest::newRow("cancelled") << 1u << "" << "" << "" << 0;
    QTest::newRow("ended otherwise") << 2u << "" << "" << "" << 0;
}

void TestDesktopFileDialog::portalAnswerIsTheChoice()
{
    QFETCH(uint, response);
    QFETCH(QString, chosen);
    QFETCH(QString, filterLabel);
    QFETCH(QString, saved);
    QFETCH(int, filterIndex);

    FakeFileChooserPortal portal(m_busAddress);
    // The portal has to be on the bus before the dialog opens, or the widget dialog would appear.
    QVERIFY(portal.publish());
    // An empty name is passed on as an empty string, since filePath() with no name would point to
    // the folder itself and look like a choice.
    portal.answer(response, chosen.isEmpty() ? QString() : QUrl::fromLocalFile(m_folder.filePath(chosen)).toString(),
                  filterLabel);
    DesktopFileDialog* dialog = saveDialog(0);
    QSignalSpy accepted(dialog, &DesktopFileDialog::accepted);
    QSignalSpy rejected(dialog, &DesktopFileDialog::rejected);
    dialog->open();
    // Waits for either signal, so that a wrong one fails at once in the comparisons below and does
    // not run into the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(accepted.size() + rejected.size(), 1, 10000);
    QCOMPARE(portal.calls.size(), 1);
    QCOMPARE(accepted.size(), saved.isEmpty() ? 0 : 1);
    if (!saved.isEmpty()) {
        QCOMPARE(dialog->selectedFile(), QUrl::fromLocalFile(m_folder.filePath(saved)));
        QCOMPARE(dialog->selectedNameFilterIndex(), filterIndex);
    }
    // No widget dialog follows a portal that answered.
    QTest::qWait(200);
    // No window of the program is open, so there must be no active one; the pause gives a late
    // dialog time to show itself.
    QVERIFY(!QApplication::activeWindow());
    delete dialog;
}

void TestDesktopFileDialog::portalIsAskedWhatTheDialogProposes()
{
    FakeFileChooserPortal portal(m_busAddress);
    QVERIFY(portal.publish());
    DesktopFileDialog* dialog = saveDialog(1);
    QSignalSpy rejected(dialog, &DesktopFileDialog::rejected);
    // Only the request matters here: no answer was set on the portal, and the test just waits for
    // the dialog to be rejected.
    dialog->open();
    QTRY_COMPARE_WITH_TIMEOUT(rejected.size(), 1, 10000);
    QCOMPARE(portal.calls.size(), 1);
    const FakeFileChooserPortal::Call call = portal.calls.first();
    QCOMPARE(call.method, QStringLiteral("SaveFile"));
    QCOMPARE(call.title, QStringLiteral("Export Image"));
    QCOMPARE(call.options.value(QStringLiteral("accept_label")).toString(), QStringLiteral("Save"));
    // The proposed name shows the extension of the filter shown first.
    QCOMPARE(call.options.value(QStringLiteral("current_name")).toString(), QStringLiteral("Shot 1.jpeg"));
    // The portal takes the folder as bytes with a closing zero byte and not as a string, hence the
    // appended '\0'.
    QCOMPARE(call.options.value(QStringLiteral("current_folder")).toByteArray(), m_folder.path().toUtf8() + '\0');
    QVERIFY(call.options.contains(QStringLiteral("filters")));
    delete dialog;

    // The second dialog talks to the same fake portal, whose call list keeps growing, so the
    // checks below read the last call.
    dialog = saveDialog(0);
    dialog->setFileMode(DesktopFileDialog::OpenFile);
    // Needs a spy of its own, because the first one watched the dialog that has just been deleted.
    QSignalSpy openRejected(dialog, &DesktopFileDialog::rejected);
    dialog->open();
    QTRY_COMPARE_WITH_TIMEOUT(openRejected.size(), 1, 10000);
    QCOMPARE(portal.calls.last().method, QStringLiteral("OpenFile"));
    QCOMPARE(portal.calls.last().options.value(QStringLiteral("accept_label")).toString(), QStringLiteral("Open"));
    delete dialog;
}

int main(int argc, char** argv)
{
    // A full QApplication is needed, as the fallback dialog is a widget.
    QApplication app(argc, argv);
    TestDesktopFileDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopfiledialog.moc"
