/*
 * Shows the updater's message boxes through MessageBoxUserDriver, presses their buttons or Escape,
 * and checks what reaches the callbacks. It also checks that text from the update feed is escaped
 * before it is displayed as rich text, and that a box closed by the driver itself reports no
 * answer.
 */
#include "messageboxuserdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

using Choice = UpdateUserDriver::Choice;
// Test data columns store their values through Qt's meta-type system, which has to know the enum.
// The macro must stand outside any namespace.
Q_DECLARE_METATYPE(UpdateUserDriver::Choice)

namespace {

// The title holds markup and the notes link an ampersand and quotes, so the tests can see whether
// they are escaped.
AppcastItem release()
{
    return {QStringLiteral("1900"), QStringLiteral("1.4.0"), QStringLiteral("Kestrelio <b>1.4</b>"),
            QUrl(QStringLiteral("https://kestrelio.example/1.4")),
            QUrl(QStringLiteral("https://kestrelio.example/notes?a=1&b=\"2\""))};
}

// The text must match exactly; without a match the result is null, which the caller checks before
// clicking.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    const QList<QAbstractButton*> buttons = box->buttons();
    for (QAbstractButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

}

class TstMessageBoxUserDriver : public QObject
{
    Q_OBJECT

private slots:
    void updateFoundAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Choice>("choice");
        QTest::newRow("skip") << "Skip This Version" << Choice::Skip;
        QTest::newRow("remind me later") << "Remind Me Later" << Choice::Dismiss;
        QTest::newRow("download") << "Download" << Choice::Install;
        // An empty button name stands for pressing Escape, which has to count as postponing and
        // not as skipping the version.
        QTest::newRow("escape") << "" << Choice::Dismiss;
    }

    void updateFoundAnswers()
    {
        QFETCH(QString, button);
        QFETCH(Choice, choice);
        MessageBoxUserDriver driver;
        QList<Choice> answers;
        driver.showUpdateFound(release(), QStringLiteral("1.3.3"), false, [&](Choice c) { answers.append(c); });
        QMessageBox* box = driver.currentBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->buttons().size(), 3);
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QAbstractButton* clicked = buttonNamed(box, button);
            QVERIFY(clicked);
            clicked->click();
        }
        // Comparing the whole list also shows that the callback ran exactly once.
        QCOMPARE(answers, QList<Choice>{choice});
        QVERIFY(!box->isVisible());
    }

    void feedTextIsShownAsText()
    {
        MessageBoxUserDriver driver;
        driver.showUpdateFound(release(), QStringLiteral("1.3.3"), true, [](Choice) {});
        const QString details = driver.currentBox()->informativeText();
        QVERIFY2(details.contains(QStringLiteral("Kestrelio &lt;b&gt;1.4&lt;/b&gt;")), qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("1.4.0")));
        QVERIFY(details.contains(QStringLiteral("1.3.3")));
        // The ampersand becomes &amp; and the quotes %22, so a quote in the address cannot end the
        // attribute early.
        QVERIFY2(details.contains(QStringLiteral("href=\"https://kestrelio.example/notes?a=1&amp;b=%222%22\"")),
                 qPrintable(details));
    }

    void releaseNotesOnlyOverHttps()
    {
        MessageBoxUserDriver driver;
        AppcastItem item = release();
        item.releaseNotesLink = QUrl(QStringLiteral("javascript:alert(1)"));
        driver.showUpdateFound(item, QStringLiteral("1.3.3"), true, [](Choice) {});
        // The item differs from the usual one only in the scheme of its link, so the missing href
        // is due to that scheme.
        QVERIFY(!driver.currentBox()->informativeText().contains(QStringLiteral("href")));
    }

    void messagesAreAcknowledged_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("up to date") << false;
        QTest::newRow("error") << true;
    }

    void messagesAreAcknowledged()
    {
        QFETCH(bool, error);
        MessageBoxUserDriver driver;
        int acknowledged = 0;
        if (error)
            driver.showUpdaterError(QStringLiteral("Host <i>x</i> not found"), [&] { ++acknowledged; });
        else
            driver.showUpToDate(QStringLiteral("1.3.3"), [&] { ++acknowledged; });
        QMessageBox* box = driver.currentBox();
        QVERIFY(box);
        QCOMPARE(box->text(), error ? QStringLiteral("Update Error!") : QStringLiteral("You're up to date!"));
        QVERIFY(!box->informativeText().contains(QStringLiteral("<i>")));
        QCOMPARE(box->buttons().size(), 1);
        box->buttons().first()->click();
        QCOMPARE(acknowledged, 1);
    }

    void boxesItsOwnerClosesAnswerNothing()
    {
        // The callbacks capture this counter by reference, so it is declared outside the block and
        // outlives the driver.
        int answers = 0;
        {
            MessageBoxUserDriver driver;
            driver.showUpdateFound(release(), QStringLiteral("1.3.3"), true, [&](Choice) { ++answers; });
            // A QPointer turns null when its box is destroyed, which may happen later from the
            // event loop; the retrying check below allows for that.
            QPointer<QMessageBox> first = driver.currentBox();
            driver.showUpToDate(QStringLiteral("1.3.3"), [&] { ++answers; });
            QVERIFY(driver.currentBox() != first);
            QTRY_VERIFY(!first);
        }
        // The driver has been destroyed with its second box still open. Queued events run before
        // the count is checked, so a late answer would show.
        QCoreApplication::processEvents();
        QCOMPARE(answers, 0);
    }
};

QTEST_MAIN(TstMessageBoxUserDriver)

#include "tst_messageboxuserdriver.moc"
