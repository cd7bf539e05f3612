#include "onboardingwalk.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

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

// The share of the rectangle's pixels, every other row and column, for which `matches` holds.
double shareOf(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& matches)
{
    int count = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++all;
            count += matches(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return all > 0 ? double(count) / all : 0;
}

// Whether the legal column shows: its "Review" heading's light band at the window's left edge.
bool legalColumnShown(const QImage& image)
{
    return shareOf(image, QRect(4, 76, 96, 12),
                   [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }) > 0.8;
}

// Whether the settings panel shows in the legal column's place: its dark grey backing under the page's rows.
bool settingsPanelShown(const QImage& image)
{
    const auto backing = [](QRgb p) {
        return qAbs(qRed(p) - 23) <= 4 && qAbs(qGreen(p) - 23) <= 4 && qAbs(qBlue(p) - 27) <= 4;
    };
    return shareOf(image, QRect(20, 280, 300, 300), backing) > 0.9;
}

// Whether a bubble of the accent's blue, wider than any button, shows on the stage right of the legal column.
bool greetingShown(const QImage& image)
{
    return OnboardingWalk::longestBlueRun(image, QRect(420, 40, image.width() - 420, image.height() - 100)) >= 150;
}
}

// The onboarding window as a new user meets it: the real program under Xvfb with openbox, empty folders.
// One run of the program walks through the functions in turn, each a stage of the walk.
class TestOnboardingRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_run = std::make_unique<ProgramRun>();
        m_run->start();
        m_id = waitForWindow(kLegalTitle);
        QVERIFY2(!m_id.isEmpty(), qPrintable(m_run->output()));
    }

    void theLegalStepOpensFirst()
    {
        // Fixed in size, frameless, telling the desktop its theme's variant.
        const QString hints = xpropOf(m_id, QStringLiteral("WM_NORMAL_HINTS"));
        QVERIFY2(hints.contains(QLatin1String("program specified minimum size: 1024 by 676")), qPrintable(hints));
        QVERIFY2(hints.contains(QLatin1String("program specified maximum size: 1024 by 676")), qPrintable(hints));
        const QString motif = xpropOf(m_id, QStringLiteral("_MOTIF_WM_HINTS"));
        // Flags, functions, decorations: the decorations are given, and none.
        const QStringList motifValues = motif.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QVERIFY2(motifValues.size() >= 3 && (motifValues.at(0).trimmed().toUInt(nullptr, 16) & 2)
                     && motifValues.at(2).trimmed() == QLatin1String("0x0"), qPrintable(motif));
        const QString variant = xpropOf(m_id, QStringLiteral("_GTK_THEME_VARIANT"));
        QVERIFY2(QRegularExpression(QStringLiteral("\"(dark|light)\"")).match(variant).hasMatch(), qPrintable(variant));

        // A capture request while it is open captures nothing.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QVERIFY2(m_run->waitForOutput(QStringLiteral("Onboarding open, ignoring capture request")),
                 qPrintable(m_run->output()));
        QVERIFY(!m_run->output().contains(QLatin1String("Legal terms not accepted")));
    }

    void theGreetingTypesOverTheRevealedStage()
    {
        QVERIFY(waitForGrab([](const QImage& image) { return legalColumnShown(image); }));
        QVERIFY(OnboardingWalk::waitUntil(OnboardingWalk::advanceButtonShown, ProgramRun::kWindowTimeoutMs));
        // The robot is wired once the scene is revealed, and its greeting's bubble shows over the stage.
        QVERIFY2(m_run->waitForOutput(QStringLiteral("clip crossfade ready: 12 clip poses across 39 nodes"), 120000),
                 qPrintable(m_run->output()));
        QVERIFY(waitForGrab(greetingShown));
        m_legalStep = OnboardingWalk::grab(m_id);
    }

    void iAgreeWalksIntoTheFirstSection()
    {
        // The legal step opens with the keyboard on "I agree", which keeps it for the Return presses after.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(!waitForWindow(QStringLiteral("Shortcuts")).isEmpty(), qPrintable(m_run->output()));
        QVERIFY(OnboardingWalk::waitUntil([this] { return m_run->setting(QStringLiteral("legal/accepted")).toBool(); },
                                          ProgramRun::kWindowTimeoutMs));
        // The legal column fades out over the stage.
        QVERIFY(waitForGrab([](const QImage& image) { return !legalColumnShown(image); }));

        QVERIFY(waitForGrab(greetingShown));
        m_firstLine = OnboardingWalk::grab(m_id);
        QVERIFY(!settingsPanelShown(m_firstLine));
        // The section's settings come due on its last line, in the legal column's place.
        QVERIFY2(OnboardingWalk::pressReturnUntil([this] { return settingsPanelShown(OnboardingWalk::grab(m_id)); }),
                 qPrintable(m_run->output()));
        QVERIFY(!OnboardingWalk::windowId(QStringLiteral("Shortcuts")).isEmpty());
    }

    // Each section narrates over its own framing: the first line of the first section, the editor and the
    // closing section look different from each other and from the legal step.
    void returnReadsThroughEverySection()
    {
        QVERIFY2(!OnboardingWalk::pressReturnUntil(QStringLiteral("The Editor")).isEmpty(), qPrintable(m_run->output()));
        QVERIFY(waitForGrab(greetingShown));
        const QImage editor = OnboardingWalk::grab(m_id);
        QVERIFY2(!OnboardingWalk::pressReturnUntil(QStringLiteral("Have fun!")).isEmpty(), qPrintable(m_run->output()));
        // The bubble shows once the move into the closeup has ended.
        QVERIFY(waitForGrab(greetingShown));
        const QImage closing = OnboardingWalk::grab(m_id);
        const QList<QImage> grabs{m_legalStep, m_firstLine, editor, closing};
        for (int i = 0; i < grabs.size(); ++i) {
            for (int j = i + 1; j < grabs.size(); ++j)
                QVERIFY2(grabs.at(i) != grabs.at(j), qPrintable(QStringLiteral("grabs %1 and %2 are alike").arg(i).arg(j)));
        }
    }

    void startCapturingShowsTheFirstCapturePrompt()
    {
        QVERIFY(OnboardingWalk::finishTheFinalSection());
        QVERIFY2(!waitForWindow(QStringLiteral("Take your first screenshot")).isEmpty(), qPrintable(m_run->output()));
        QVERIFY(OnboardingWalk::waitUntil([] { return OnboardingWalk::windowId(QStringLiteral("Have fun!")).isEmpty(); },
                                          ProgramRun::kWindowTimeoutMs));
        QVERIFY(OnboardingWalk::waitUntil(
            [this] { return m_run->setting(QStringLiteral("onboarding/dontShowAgain")).toBool(); },
            ProgramRun::kWindowTimeoutMs));
        QVERIFY(m_run->setting(QStringLiteral("legal/accepted")).toBool());
        const QDateTime accepted = QDateTime::fromString(m_run->setting(QStringLiteral("legal/acceptedDate")).toString(),
                                                         Qt::ISODateWithMs);
        QVERIFY(accepted.isValid());
    }

    void aSecondStartShowsNoOnboarding()
    {
        m_run->process().kill();
        m_run->process().waitForFinished(5000);
        ProgramRun second;
        second.environment() = m_run->environment();
        second.start();
        QVERIFY2(second.waitForOutput(QStringLiteral("Prewarming editor window")), qPrintable(second.output()));
        QVERIFY(OnboardingWalk::waitUntil(
            [] { return !X11TestSupport::windowTitles().contains(QStringLiteral("Kestrelio")); }, ProgramRun::kWindowTimeoutMs));
        QTest::qWait(1000);
        QVERIFY2(!second.output().contains(QLatin1String("Created new Onboarding window instance")),
                 qPrintable(second.output()));
    }

    void cleanupTestCase() { m_run.reset(); }

private:
    // Whether a grab of the onboarding window passes `check` within the windows' wait, with the program's
    // output when it does not.
    bool waitForGrab(const std::function<bool(const QImage&)>& check)
    {
        if (OnboardingWalk::waitUntil([&] { return check(OnboardingWalk::grab(m_id)); }, ProgramRun::kWindowTimeoutMs))
            return true;
        qWarning().noquote() << m_run->output();
        return false;
    }

    std::unique_ptr<ProgramRun> m_run;
    QString m_id;
    QImage m_legalStep;
    QImage m_firstLine;
};

QTEST_GUILESS_MAIN(TestOnboardingRun)
#include "tst_onboardingrun.moc"
