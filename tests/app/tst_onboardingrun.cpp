#include "onboardingwalk.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kLegalTitle = QStringLiteral("Before you begin");

QString waitForWindow(const QString& title)
{
    QString id;
    QElapsedTimer waiting;
    waiting.start();
    while ((id = OnboardingWalk::windowId(title)).isEmpty() && waiting.elapsed() < ProgramRun::kWindowTimeoutMs)
        QTest::qWait(50);
    return id;
}

QString xpropOf(const QString& id, const QString& property)
{
    return X11TestSupport::commandOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), id, property});
}

// Whether the legal column's place, left of the middle and above the footer, holds nothing but the window
// colour.
bool legalColumnIsBlank(const QImage& image)
{
    const QRgb background = image.pixel(56, 60);
    for (int y = 60; y < image.height() - 60; ++y) {
        for (int x = 56; x < image.width() / 2; ++x) {
            if (image.pixel(x, y) != background)
                return false;
        }
    }
    return true;
}

// Whether a bubble of the accent's blue, wider than any button, shows on the stage right of the legal column.
bool greetingShown(const QImage& image)
{
    return OnboardingWalk::longestBlueRun(image, QRect(420, 40, image.width() - 420, image.height() - 100)) >= 150;
}
}

// The onboarding window as a new user meets it: the real program under Xvfb with openbox, empty folders.
class TestOnboardingRun : public QObject
{
    Q_OBJECT

private slots:
    void aNewUserWalksThroughOnboarding()
    {
        ProgramRun run;
        run.start();
        const QString id = waitForWindow(kLegalTitle);
        QVERIFY2(!id.isEmpty(), qPrintable(run.output()));

        // Fixed in size, frameless, telling the desktop its theme's variant.
        const QString hints = xpropOf(id, QStringLiteral("WM_NORMAL_HINTS"));
        QVERIFY2(hints.contains(QLatin1String("program specified minimum size: 1024 by 676")), qPrintable(hints));
        QVERIFY2(hints.contains(QLatin1String("program specified maximum size: 1024 by 676")), qPrintable(hints));
        const QString motif = xpropOf(id, QStringLiteral("_MOTIF_WM_HINTS"));
        // Flags, functions, decorations: the decorations are given, and none.
        const QStringList motifValues = motif.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QVERIFY2(motifValues.size() >= 3 && (motifValues.at(0).trimmed().toUInt(nullptr, 16) & 2)
                     && motifValues.at(2).trimmed() == QLatin1String("0x0"), qPrintable(motif));
        const QString variant = xpropOf(id, QStringLiteral("_GTK_THEME_VARIANT"));
        QVERIFY2(QRegularExpression(QStringLiteral("\"(dark|light)\"")).match(variant).hasMatch(), qPrintable(variant));

        // A capture request while it is open captures nothing.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QVERIFY2(run.waitForOutput(QStringLiteral("Onboarding open, ignoring capture request")), qPrintable(run.output()));
        QVERIFY(!run.output().contains(QLatin1String("Legal terms not accepted")));

        QTRY_VERIFY_WITH_TIMEOUT(!legalColumnIsBlank(OnboardingWalk::grab(id)), ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(OnboardingWalk::advanceButtonShown(), ProgramRun::kWindowTimeoutMs);
        // The robot is wired once the scene is revealed, and its greeting's bubble shows over the stage.
        QVERIFY2(run.waitForOutput(QStringLiteral("clip crossfade ready: 12 clip poses across 39 nodes"), 120000),
                 qPrintable(run.output()));
        QTRY_VERIFY_WITH_TIMEOUT(greetingShown(OnboardingWalk::grab(id)), ProgramRun::kWindowTimeoutMs);
        const QImage legalStep = OnboardingWalk::grab(id);
        QVERIFY(OnboardingWalk::agree());
        QVERIFY2(!waitForWindow(QStringLiteral("Shortcuts")).isEmpty(), qPrintable(run.output()));
        QTRY_VERIFY_WITH_TIMEOUT(legalColumnIsBlank(OnboardingWalk::grab(id)), ProgramRun::kWindowTimeoutMs);
        // The button has left the legal column's slot; right of the column the stage's blues may show.
        const QImage firstSection = OnboardingWalk::grab(id);
        const QImage legalColumn = firstSection.copy(0, 0, 420, firstSection.height());
        QVERIFY(OnboardingWalk::advanceButtonCentre(legalColumn, legalColumn.height() - 48).isNull());

        // Each section narrates over its own framing: the first line of the first section, the editor and
        // the closing section look different from each other and from the legal step.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")}));
        QTRY_VERIFY_WITH_TIMEOUT(greetingShown(OnboardingWalk::grab(id)), ProgramRun::kWindowTimeoutMs);
        const QImage firstLine = OnboardingWalk::grab(id);
        QVERIFY2(!OnboardingWalk::pressReturnUntil(QStringLiteral("The Editor")).isEmpty(), qPrintable(run.output()));
        QTRY_VERIFY_WITH_TIMEOUT(greetingShown(OnboardingWalk::grab(id)), ProgramRun::kWindowTimeoutMs);
        const QImage editor = OnboardingWalk::grab(id);
        QVERIFY2(!OnboardingWalk::pressReturnUntil(QStringLiteral("Have fun!")).isEmpty(), qPrintable(run.output()));
        QTest::qWait(1500);
        const QImage closing = OnboardingWalk::grab(id);
        const QList<QImage> grabs{legalStep, firstLine, editor, closing};
        for (int i = 0; i < grabs.size(); ++i) {
            for (int j = i + 1; j < grabs.size(); ++j)
                QVERIFY2(grabs.at(i) != grabs.at(j), qPrintable(QStringLiteral("grabs %1 and %2 are alike").arg(i).arg(j)));
        }
        QVERIFY(OnboardingWalk::finishTheFinalSection());
        QVERIFY2(!waitForWindow(QStringLiteral("Take your first screenshot")).isEmpty(), qPrintable(run.output()));
        QTRY_VERIFY_WITH_TIMEOUT(OnboardingWalk::windowId(QStringLiteral("Have fun!")).isEmpty(),
                                 ProgramRun::kWindowTimeoutMs);

        QTRY_VERIFY_WITH_TIMEOUT(run.setting(QStringLiteral("onboarding/dontShowAgain")).toBool(),
                                 ProgramRun::kWindowTimeoutMs);
        QVERIFY(run.setting(QStringLiteral("legal/accepted")).toBool());
        const QDateTime accepted = QDateTime::fromString(run.setting(QStringLiteral("legal/acceptedDate")).toString(),
                                                         Qt::ISODateWithMs);
        QVERIFY(accepted.isValid());
        run.process().kill();
        run.process().waitForFinished(5000);

        // A second start shows no onboarding.
        ProgramRun second;
        second.environment() = run.environment();
        second.start();
        QVERIFY2(second.waitForOutput(QStringLiteral("Prewarming editor window")), qPrintable(second.output()));
        QTRY_VERIFY_WITH_TIMEOUT(!X11TestSupport::windowTitles().contains(QStringLiteral("Splash")),
                                 ProgramRun::kWindowTimeoutMs);
        QTest::qWait(1000);
        QVERIFY2(!second.output().contains(QLatin1String("Created new Onboarding window instance")),
                 qPrintable(second.output()));
    }
};

QTEST_GUILESS_MAIN(TestOnboardingRun)
#include "tst_onboardingrun.moc"
