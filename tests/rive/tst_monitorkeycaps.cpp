/*
 * Reads the text of the monitor artboard's key caps through the runtime, once as authored and once
 * after writing a shortcut's names to the view model. init imports the compiled file again before
 * each test function and data row, so a shortcut set in one row is gone in the next.
 */
#include "keysequencetext.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivrastercontext.h"
#include "rivviewmodelinstance.h"

#include <QFile>
#include <QTest>

namespace {

const QString MonitorFile = QStringLiteral(ANIMATION_FOLDER "/monitor_texture.riv");
// Also the length asked of keyCaps, whose list is indexed up to this count.
constexpr int CapCount = 3;

// Gives empty bytes when the file cannot be opened; init then names the path if no file comes of
// them.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The desk monitor's Shortcuts key caps as the build compiles them: text runs bound to the monitor's view
// model, authored with the region shortcut's names on Linux and set from a stored shortcut through the key
// names the program shows everywhere else.
class tst_MonitorKeyCaps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void theAuthoredCapsAreLinuxNames();
    void theCapsFollowTheShortcut_data();
    void theCapsFollowTheShortcut();

private:
    QStringList capTexts() const;

    // The file is imported with this context's address, so the context is declared first and
    // destroyed last.
    riv::RasterRenderContext m_context;
    std::shared_ptr<riv::File> m_file;
    std::unique_ptr<riv::ArtboardInstance> m_artboard;
    std::shared_ptr<riv::ViewModelInstance> m_viewModel;
};

void tst_MonitorKeyCaps::init()
{
    riv::ImportResult result;
    m_file = riv::File::import(readFile(MonitorFile), &m_context, &result);
    QVERIFY2(m_file, qPrintable(MonitorFile));
    m_artboard = m_file->artboardNamed("Monitor");
    QVERIFY(m_artboard);
    m_viewModel = m_file->createDefaultViewModelInstance(*m_artboard);
    QVERIFY(m_viewModel);
    m_artboard->bindViewModelInstance(m_viewModel);
}

QStringList tst_MonitorKeyCaps::capTexts() const
{
    QStringList texts;
    for (int i = 0; i < CapCount; ++i) {
        const std::optional<riv::TextRunReference> run = m_artboard->getTextRun(QStringLiteral("sc_cap%1_name").arg(i).toUtf8());
        // A missing run becomes a text of its own, so the comparison shows which cap lacks it.
        texts.append(run ? QString::fromUtf8(run->text()) : QStringLiteral("<no run>"));
    }
    return texts;
}

void tst_MonitorKeyCaps::theAuthoredCapsAreLinuxNames()
{
    const QStringList expected{ QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("2") };
    QCOMPARE(capTexts(), expected);
    QCOMPARE(KeySequenceText::keyCaps(QStringLiteral("Meta+Shift+2"), CapCount), expected);
    for (const QString &text : capTexts()) {
        for (const QChar symbol : QStringLiteral("⌃⇧⌘⌥"))
            QVERIFY2(!text.contains(symbol), qPrintable(text));
    }
}

void tst_MonitorKeyCaps::theCapsFollowTheShortcut_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QStringList>("caps");
    QTest::newRow("the default") << "Meta+Shift+2" << QStringList{ "Super", "Shift", "2" };
    QTest::newRow("another") << "Ctrl+Alt+P" << QStringList{ "Ctrl", "Alt", "P" };
    // A shortcut with fewer keys than there are caps fills them from the end and leaves empty
    // texts in front.
    QTest::newRow("one key") << "Print" << QStringList{ "", "", "Print" };
}

void tst_MonitorKeyCaps::theCapsFollowTheShortcut()
{
    QFETCH(QString, shortcut);
    QFETCH(QStringList, caps);
    const QStringList names = KeySequenceText::keyCaps(shortcut, CapCount);
    for (int i = 0; i < CapCount; ++i) {
        const riv::Value value{ .kind = riv::PropertyKind::String, .text = names.at(i).toUtf8() };
        QVERIFY(m_viewModel->set(QStringLiteral("shortcutKey%1").arg(i).toUtf8(), value));
    }
    // Advancing by zero seconds carries the values just set into the bound runs without moving
    // time.
    m_artboard->advance(0);
    QCOMPARE(capTexts(), caps);
}

QTEST_MAIN(tst_MonitorKeyCaps)
#include "tst_monitorkeycaps.moc"
