/*
 * Runs StartupFonts::load() on real font files and checks two results: the lines it logs under
 * Main, and the substitute Qt then names for Inter. The first test calls it without arguments and
 * expects the bundled family to be used as it is. The rows of loading() pass in their own paths
 * and build on each other, because a substitution outlives the row that registered it.
 */
#include "uitestsupport.h"
#include "logger.h"
#include "startupfonts.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

// The UI's Inter faces added at start-up: the bundled files, a file of another family standing in for
// them through a substitution, and files that are missing.
class TestStartupFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Logger::s_logLevel = Logger::Info; }

    // Runs first: once a substitution is registered it stays for the process.
    void theBundledFacesNeedNoSubstitution()
    {
        UiTest::LogCollector log;
        StartupFonts::load();
        QCOMPARE(mainLines(log), QStringList{QStringLiteral("Loaded Inter font families: Inter")});
        // QFont::substitute() hands back the name it was given when no substitution exists, so
        // getting Inter back means none was registered.
        QCOMPARE(QFont::substitute(QStringLiteral("Inter")), QStringLiteral("Inter"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Inter"))).family(), QStringLiteral("Inter"));
    }

    void loading_data()
    {
        QTest::addColumn<QString>("regular");
        QTest::addColumn<QString>("italic");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("substitute");
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const QString missing = QStringLiteral(":/qt/qml/com/orvendale/components/assets/Inter-Missing.ttf");
        QTest::newRow("another family stands in for Inter")
            << dejaVu << QString::fromLatin1(StartupFonts::ItalicPath)
            << QStringList{"Loaded Inter font families: DejaVu Sans", "Creating font substitution: Inter -> DejaVu Sans"}
            << "DejaVu Sans";
        // With no regular face loaded, neither this row nor the next logs a substitution, yet both
        // expect DejaVu Sans. That is the one registered by the row above, so the order of the
        // rows matters.
        QTest::newRow("regular face missing")
            << missing << QString::fromLatin1(StartupFonts::ItalicPath)
            << QStringList{"Failed to load Inter font from: " + missing} << "DejaVu Sans";
        QTest::newRow("both missing")
            << missing << missing
            << QStringList{"Failed to load Inter font from: " + missing, "Failed to load Inter Italic font from: " + missing}
            << "DejaVu Sans";
    }

    void loading()
    {
        QFETCH(QString, regular);
        QFETCH(QString, italic);
        QFETCH(QStringList, lines);
        QFETCH(QString, substitute);
        UiTest::LogCollector log;
        StartupFonts::load(regular, italic);
        QCOMPARE(mainLines(log), lines);
        // Qt keeps substitutions in lower case.
        QCOMPARE(QFont::substitute(QStringLiteral("Inter")), substitute.toLower());
    }

private:
    // Takes field 2 onwards between the "] " marks: "[INFO ] [Main] Loaded" leaves "Loaded", and a
    // further "] " inside the message stays in it.
    static QStringList mainLines(const UiTest::LogCollector& log)
    {
        QStringList found;
        for (const QString& line : log.linesOf(QStringLiteral("Main")))
            found.append(line.section(QStringLiteral("] "), 2));
        return found;
    }
};

QTEST_MAIN(TestStartupFonts)
#include "tst_startupfonts.moc"
