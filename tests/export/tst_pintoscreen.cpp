/*
 * Drives ExportManager from render to pinned window: pinToScreen writes a PNG into the pins folder
 * and reports its path to a script callback, and showPinnedWidget then opens a window on that
 * path. The tests share one runtime folder, set through the environment before anything else runs,
 * so each leaves the pins folder usable for the next. Rendering finishes through the event loop,
 * which is why successful pins are awaited by polling the callback's call count. The last test
 * covers the clearing of leftover files when the QML singleton is created.
 */
#include "exportmanager.h"
#include "logger.h"
#include "pinnedimagewidget.h"
#include "renderwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>


namespace {

// A closed pin stays among the top-level widgets until its deferred deletion runs, so visibility
// decides what counts as open.
QList<PinnedImageWidget*> openPins()
{
    QList<PinnedImageWidget*> pins;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* pin = qobject_cast<PinnedImageWidget*>(widget); pin && pin->isVisible())
            pins.append(pin);
    }
    return pins;
}

}

// What a pin callback hears, kept in the script engine's global object.
class PinCallback
{
public:
    PinCallback()
    {
        // The array lives in the engine's global object, where the pushing function and the later
        // count and last queries all find it.
        m_engine.evaluate(QStringLiteral("var calls = []"));
        m_function = m_engine.evaluate(QStringLiteral("(function (ok, path, w, h) { calls.push([ok, path, w, h]) })"));
    }

    QJSValue function() const { return m_function; }
    int count() { return m_engine.evaluate(QStringLiteral("calls.length")).toInt(); }
    QVariantList last() { return m_engine.evaluate(QStringLiteral("calls[calls.length - 1]")).toVariant().toList(); }

private:
    // Declared before m_function so that it is destroyed after it: members go in reverse order,
    // and the function value belongs to this engine.
    QJSEngine m_engine;
    QJSValue m_function;
};

class tst_PinToScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_runtime.path()));
        QCOMPARE(ExportManager::pinTempDirPath(), m_runtime.path() + QStringLiteral("/kestrelio-pins"));
    }

    void cleanup()
    {
        for (PinnedImageWidget* pin : openPins())
            pin->close();
        // Runs the pending deleteLater calls now, for all receivers, so that no closed pin reaches
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("pattern");
        // The captured digits are a millisecond timestamp placed before the last dot, so "a.b.jpg"
        // becomes "a.b_<digits>.jpg". A dot at the very start does not begin an extension, so
        // ".png" gets its digits at the end. Directories in the name are dropped, which keeps the
        // file inside the pins folder.
        QTest::newRow("extension") << "Shot.png" << "^Shot_(\\d+)\\.png$";
        QTest::newRow("no dot") << "shot" << "^shot_(\\d+)$";
        QTest::newRow("leading dot only") << ".png" << "^\\.png_(\\d+)$";
        QTest::newRow("two dots") << "a.b.jpg" << "^a\\.b_(\\d+)\\.jpg$";
        QTest::newRow("a path: its base name") << "../../elsewhere/Shot.png" << "^Shot_(\\d+)\\.png$";
    }

    void fileNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, pattern);
        RenderWindow render;
        QVERIFY(render.show());
        ExportManager manager;
        PinCallback callback;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        // Read before the call, as the lower bound for the timestamp in the file name.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        manager.pinToScreen(render.item(), 1.0, fileName, callback.function());
        QTRY_COMPARE(callback.count(), 1);
        const QVariantList call = callback.last();
        QCOMPARE(call.at(0).toBool(), true);
        const QFileInfo file(call.at(1).toString());
        QCOMPARE(file.absolutePath(), ExportManager::pinTempDirPath());
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(file.fileName());
        QVERIFY2(match.hasMatch(), qPrintable(file.fileName()));
        QVERIFY(match.captured(1).toLongLong() >= before);
        QImageReader reader(file.filePath());
        // Holds for the "a.b.jpg" row as well: the data is PNG whatever extension the name
        // carries.
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(400, 300));
        QCOMPARE(call.at(2).toInt(), 400);
        QCOMPARE(call.at(3).toInt(), 300);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), QStringLiteral("pin"));
        QVERIFY(!manager.isExporting());
        // The mask covers the group and other bits, so the folder must be closed to everyone but
        // its owner; the owner's bits are not checked.
        QCOMPARE(QFileInfo(ExportManager::pinTempDirPath()).permissions() & 0x0077, QFile::Permissions());
        QFile::remove(file.filePath());
    }

    void largeRenderIsCapped()
    {
        RenderWindow render(QSize(5000, 3000));
        QVERIFY(render.show());
        ExportManager manager;
        PinCallback callback;
        manager.pinToScreen(render.item(), 1.0, QStringLiteral("Big.png"), callback.function());
        QTRY_COMPARE(callback.count(), 1);
        const QVariantList call = callback.last();
        // The longer side is brought down to 4096, a factor of 0.8192. The height would be 3000 *
        // 0.8192 = 2457.6, and the fraction is dropped, not rounded up.
        QCOMPARE(QImageReader(call.at(1).toString()).size(), QSize(4096, 2457));
        QCOMPARE(call.at(2).toInt(), 4096);
        QCOMPARE(call.at(3).toInt(), 2457);
        QFile::remove(call.at(1).toString());
    }

    void failures()
    {
        ExportManager manager;
        PinCallback callback;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.pinToScreen(nullptr, 1.0, QStringLiteral("Shot.png"), callback.function());
        // A null item is refused within the call itself, so both the signal and the callback are
        // checked without waiting.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.last().first().toString(), QStringLiteral("No content to pin"));
        QCOMPARE(callback.count(), 1);
        QCOMPARE(callback.last(), (QVariantList{false, QString(), 0, 0}));

        // A render that fails reports only the signal.
        RenderWindow render;
        QVERIFY(render.show());
        // Zero width leaves nothing to render. The failure signal comes at once, and the wait
        // below gives a late callback time to show itself; the count of 1 is still the call from
        // the null item.
        render.item()->setWidth(0);
        manager.pinToScreen(render.item(), 1.0, QStringLiteral("Shot.png"), callback.function());
        QCOMPARE(failed.count(), 2);
        QTest::qWait(100);
        QCOMPARE(callback.count(), 1);
        QVERIFY(!manager.isExporting());
    }

    void saveFailureCallsBack()
    {
        RenderWindow render;
        QVERIFY(render.show());
        // A file where the folder should be.
        QDir(ExportManager::pinTempDirPath()).removeRecursively();
        // With a plain file in its place the folder cannot be created, so the render succeeds and
        // the save fails. Unlike a failed render, this must reach the callback too.
        QFile blocker(ExportManager::pinTempDirPath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ExportManager manager;
        PinCallback callback;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.pinToScreen(render.item(), 1.0, QStringLiteral("Shot.png"), callback.function());
        QTRY_COMPARE(callback.count(), 1);
        QCOMPARE(callback.last(), (QVariantList{false, QString(), 0, 0}));
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.last().first().toString().startsWith(QStringLiteral("Failed to save pin file: ")));
        // Takes the blocker away so that the next test can create the folder again.
        QVERIFY(QFile::remove(ExportManager::pinTempDirPath()));
    }

    void secondPinClosesTheFirst()
    {
        RenderWindow render;
        QVERIFY(render.show());
        ExportManager manager;
        PinCallback callback;
        manager.pinToScreen(render.item(), 1.0, QStringLiteral("First.png"), callback.function());
        QTRY_COMPARE(callback.count(), 1);
        const QString first = callback.last().at(1).toString();
        manager.showPinnedWidget(first, 400, 300);
        QCOMPARE(openPins().size(), 1);
        manager.pinToScreen(render.item(), 1.0, QStringLiteral("Second.png"), callback.function());
        QTRY_COMPARE(callback.count(), 2);
        const QString second = callback.last().at(1).toString();
        manager.showPinnedWidget(second, 400, 300);
        // The first pin's file goes with its window, perhaps only after the event loop has run, so
        // the windows are counted after this wait.
        QTRY_VERIFY(!QFile::exists(first));
        QCOMPARE(openPins().size(), 1);
        QCOMPARE(openPins().first()->imageSource(), QUrl::fromLocalFile(second));
        QVERIFY(QFile::exists(second));
    }

    void sweep()
    {
        const QDir pins(ExportManager::pinTempDirPath());
        QVERIFY(pins.mkpath(QStringLiteral(".")));
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("kept.png"));
        // Opening for writing is enough to create each file. The hidden one makes sure the sweep
        // also lists dot files.
        for (const QString& path : {pins.filePath("a.png"), pins.filePath(".hidden"), target}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The sweep must neither remove the link nor follow it to the file outside.
        QVERIFY(QFile::link(target, pins.filePath("link.png")));
        QVERIFY(pins.mkpath(QStringLiteral("folder")));

        // Managers other than the UI's leave the folder alone.
        ExportManager plain;
        QVERIFY(QFile::exists(pins.filePath("a.png")));

        // The UI's instance sweeps, once per process.
        QQmlEngine engine;
        // The module's types exist once QML has imported it, as the UI's files do.
        QQmlComponent importer(&engine);
        importer.setData("import QtQml\nimport com.orvendale.export\nQtObject {}\n", QUrl(QStringLiteral("qrc:/importer.qml")));
        QVERIFY2(importer.isReady(), qPrintable(importer.errorString()));
        // The lookup finds the type only once the module is registered, so the import above has to
        // come first.
        const int type = qmlTypeId("com.orvendale.export", 1, 0, "ExportManager");
        // Asking the engine for the singleton creates it, and that is what sets off the sweep.
        // Plain files go, while the link and the subfolder stay.
        QVERIFY(engine.singletonInstance<ExportManager*>(type));
        QVERIFY(!QFile::exists(pins.filePath("a.png")));
        QVERIFY(!QFile::exists(pins.filePath(".hidden")));
        QVERIFY(QFileInfo(pins.filePath("link.png")).isSymLink());
        QVERIFY(QFile::exists(target));
        QVERIFY(QFileInfo(pins.filePath("folder")).isDir());

        // Created after the first sweep, so it survives only if the second engine's request does
        // not sweep again. The once-per-process rule also means that no earlier test in this
        // program may create the singleton.
        QFile again(pins.filePath("b.png"));
        QVERIFY(again.open(QIODevice::WriteOnly));
        again.close();
        QQmlEngine secondEngine;
        QVERIFY(secondEngine.singletonInstance<ExportManager*>(type));
        QVERIFY(QFile::exists(pins.filePath("b.png")));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_MAIN(tst_PinToScreen)
#include "tst_pintoscreen.moc"
