/*
 * Compares the fonts that Qt really picks for the Theme's type styles with the bundled faces. The
 * program has two kinds of run, chosen by an environment variable before the engine is made: one
 * with the Archivo resources and one with them removed. Tests that need the faces skip themselves
 * in the second kind, and withoutArchivoFiles() skips itself in the first. All tests share one
 * engine and only read from its Theme.
 */
#include "uitestsupport.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>

// Generated by Qt's resource compiler for the resource named archivo_fonts. It has to be declared
// outside any namespace or class to link.
int qCleanupResources_archivo_fonts();

// The chrome's fonts: every type style and the default font resolve to the bundled Archivo faces, and
// the interface still has text when those faces are missing.
class TestThemeFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void stylesResolveToBundledFaces_data();
    void stylesResolveToBundledFaces();
    void condensedStyleIsNarrower();
    void displayFamilyInBold();
    void boldStyleKeepsMetrics_data();
    void boldStyleKeepsMetrics();
    void interFacesLoad();
    void withoutArchivoFiles();

private:
    QFont style(const char* name) const;
    // Returns the Theme's font loader object of that name, whose status tells whether the file has
    // been loaded.
    QObject* loader(const char* name) const { return m_theme->property(name).value<QObject*>(); }

    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
    QObject* m_theme = nullptr;
    // Fixed once in initTestCase(), since the resources are removed for the whole process.
    bool m_withoutArchivo = false;
};

void TestThemeFonts::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
    m_withoutArchivo = qEnvironmentVariableIsSet("KESTRELIO_TEST_WITHOUT_ARCHIVO");
    // Has to happen before the engine loads the Theme, or the font loaders would already have
    // found the files.
    if (m_withoutArchivo)
        qCleanupResources_archivo_fonts();
    m_engine = UiTest::makeEngine();
    m_theme = UiTest::themeOf(*m_engine);
    QVERIFY(m_theme);
}

// Looks the style up by name: defaultFont sits on the Theme itself, the others on its typography
// object. The result is a copy, so a test may change it without touching the Theme.
QFont TestThemeFonts::style(const char* name) const
{
    if (qstrcmp(name, "defaultFont") == 0)
        return m_theme->property("defaultFont").value<QFont>();
    return m_theme->property("typography").value<QObject*>()->property(name).value<QFont>();
}

// The row's name is also the style that is looked up, so renaming a row changes what it tests.
void TestThemeFonts::stylesResolveToBundledFaces_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("styleName");

    QTest::newRow("defaultFont") << "Archivo" << 400 << "Regular";
    QTest::newRow("bodyMedium") << "Archivo" << 400 << "Regular";
    QTest::newRow("headlineMedium") << "Archivo" << 600 << "SemiBold";
    QTest::newRow("labelMedium") << "Archivo" << 600 << "SemiBold";
    QTest::newRow("bodySmallBold") << "Archivo" << 700 << "Bold";
    QTest::newRow("labelSmallCondensed") << "Archivo 80" << 400 << "Regular";
    QTest::newRow("labelXxsCondensed") << "Archivo 80" << 400 << "Regular";
    QTest::newRow("headlineLarge") << "Archivo 87" << 400 << "Regular";
    QTest::newRow("displayLarge") << "Archivo 75" << 900 << "Black";
    QTest::newRow("displayMedium") << "Archivo 62" << 500 << "Medium";
    QTest::newRow("displaySmall") << "Archivo 62" << 500 << "Medium";
}

void TestThemeFonts::stylesResolveToBundledFaces()
{
    if (m_withoutArchivo)
        QSKIP("the Archivo faces are withdrawn in this run");
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(QString, styleName);
    // Loading may finish after the engine is ready, and until then Qt would match another font.
    QTRY_COMPARE(loader("archivoFont")->property("status").toInt(), 1);  // FontLoader.Ready

    // QFontInfo describes the font that was matched, while QFont would only repeat the family that
    // was asked for.
    const QFontInfo info(style(QTest::currentDataTag()));
    QCOMPARE(info.family(), family);
    QCOMPARE(info.weight(), weight);
    QCOMPARE(info.styleName(), styleName);
}

void TestThemeFonts::condensedStyleIsNarrower()
{
    if (m_withoutArchivo)
        QSKIP("the Archivo faces are withdrawn in this run");
    const QString text = QStringLiteral("Capture settings");
    const qreal normal = QFontMetricsF(style("labelSmall")).horizontalAdvance(text);
    const qreal condensed = QFontMetricsF(style("labelSmallCondensed")).horizontalAdvance(text);
    // Asks for at least five percent less: if the normal text is 100 wide, the condensed one must
    // stay under 95. The same face used for both would fail.
    QVERIFY2(condensed < normal * 0.95, qPrintable(QStringLiteral("%1 against %2").arg(condensed).arg(normal)));
}

// The countdown's digits and label: the display family at weight 700 is its own cut, not the Black face.
void TestThemeFonts::displayFamilyInBold()
{
    if (m_withoutArchivo)
        QSKIP("the Archivo faces are withdrawn in this run");
    QTRY_COMPARE(loader("archivoFont")->property("status").toInt(), 1);  // FontLoader.Ready
    QFont bold = style("displayLarge");
    bold.setWeight(QFont::Bold);
    const QFontInfo info(bold);
    QCOMPARE(info.family(), QStringLiteral("Archivo 75"));
    QCOMPARE(info.weight(), 700);
    QCOMPARE(info.styleName(), QStringLiteral("Bold"));
    // Heavier letters are wider here, so equal widths would mean that the Black face had been used
    // for both.
    QVERIFY(QFontMetricsF(bold).horizontalAdvance(QStringLiteral("Cancel"))
            < QFontMetricsF(style("displayLarge")).horizontalAdvance(QStringLiteral("Cancel")));
}

void TestThemeFonts::boldStyleKeepsMetrics_data()
{
    // The row's name is the regular style and the column holds its bold partner.
    QTest::addColumn<QString>("bold");
    QTest::newRow("bodySmall") << "bodySmallBold";
    QTest::newRow("bodyMedium") << "bodyMediumBold";
}

void TestThemeFonts::boldStyleKeepsMetrics()
{
    QFETCH(QString, bold);
    const QFontMetricsF regular(style(QTest::currentDataTag()));
    const QFontMetricsF heavier(style(qPrintable(bold)));
    // Equal ascent and height keep a line of text from moving when it turns bold.
    QCOMPARE(heavier.ascent(), regular.ascent());
    QCOMPARE(heavier.height(), regular.height());
    // Without Archivo the weight depends on whichever font the system offers instead, so only the
    // metrics are compared.
    if (!m_withoutArchivo)
        QCOMPARE(QFontInfo(style(qPrintable(bold))).weight(), 700);
}

void TestThemeFonts::interFacesLoad()
{
    for (const char* name : {"interFont", "interItalicFont"}) {
        // Runs in both kinds of run, since removing the Archivo resources must leave the Inter
        // files loadable.
        QTRY_COMPARE(loader(name)->property("status").toInt(), 1);
        QCOMPARE(loader(name)->property("name").toString(), QStringLiteral("Inter"));
    }
}

void TestThemeFonts::withoutArchivoFiles()
{
    if (!m_withoutArchivo)
        QSKIP("runs with KESTRELIO_TEST_WITHOUT_ARCHIVO set");
    QTRY_COMPARE(loader("archivoFont")->property("status").toInt(), 3);  // FontLoader.Error
    // The styles go on naming Archivo after the load has failed; QFont::family() returns the
    // requested name, and Qt substitutes another font when drawing.
    QCOMPARE(m_theme->property("typography").value<QObject*>()->property("fontFamily").toString(), QStringLiteral("Archivo"));
    QCOMPARE(style("labelSmall").family(), QStringLiteral("Archivo"));

    QObject* text = UiTest::createFromQml(*m_engine, "import QtQuick\nimport com.orvendale.components\n"
                                                     "Text { text: \"Capture settings\"; font: Theme.typography.labelSmall }\n");
    QVERIFY(text);
    // The limits are far below the real size of this text; they only tell visible text from an
    // empty box.
    QVERIFY(text->property("implicitWidth").toReal() > 20);
    QVERIFY(text->property("implicitHeight").toReal() > 5);
}

QTEST_MAIN(TestThemeFonts)
#include "tst_themefonts.moc"
