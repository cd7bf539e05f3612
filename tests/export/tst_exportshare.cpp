#include "documenttestsupport.h"
#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"
#include "sharemanager.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QPoint kAnchor(600, 500);

bool writeFile(const QString& path, const QByteArray& contents, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QStringList recordedArguments(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\0'));
    arguments.removeLast();
    return arguments;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

}

// Shares through desktop entries under private XDG folders, whose programs record their arguments.
class tst_ExportShare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_root.isValid());
        const QString record = m_root.filePath("bin/record");
        m_recorded = m_root.filePath("recorded");
        // Each program writes its arguments, NUL-separated, where the test reads them.
        QVERIFY(writeFile(record, "#!/bin/sh\nprintf '%s\\0' \"$@\" > " + QFile::encodeName(m_recorded) + ".tmp && mv "
                                      + QFile::encodeName(m_recorded) + ".tmp " + QFile::encodeName(m_recorded) + "\n",
                          true));
        QVERIFY(writeFile(m_root.filePath("bin/xdg-email"), "#!/bin/sh\nexec " + QFile::encodeName(record) + " \"$@\"\n", true));
        const QByteArray exec = QFile::encodeName(record);
        QVERIFY(writeFile(m_root.filePath("data/applications/viewer.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Viewer\nIcon=viewer\nExec=" + exec
                              + " viewer %U --title %c\nMimeType=image/png;image/jpeg;\n"));
        QVERIFY(writeFile(m_root.filePath("data/applications/editor.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + exec
                              + " editor %f\nMimeType=image/png;image/jpeg;\n"));
        QVERIFY(writeFile(m_root.filePath("data/applications/broken.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Broken\nExec=/nonexistent/program %f\n"
                          "MimeType=image/png;\n"));
        QVERIFY(writeFile(m_root.filePath("config/mimeapps.list"), "[Default Applications]\nimage/png=editor.desktop\n"));
        // The MIME database is found through the data folders too.
        QVERIFY(QDir().mkpath(m_root.filePath("system")));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), m_root.filePath("system/mime")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root.filePath("sysconfig")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath("system")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_root.filePath("runtime")));
        QVERIFY(QDir().mkpath(m_root.filePath("runtime")));
        QFile::setPermissions(m_root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_root.filePath("bin")) + ":/usr/bin:/bin");
        m_shared = m_root.filePath("a b \"quoted\" 'x'.png");
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QVERIFY(image.save(m_shared));
    }

    void init()
    {
        QFile::remove(m_recorded);
        m_anchorWindow = std::make_unique<QWindow>();
        m_anchorWindow->setGeometry(100, 100, 300, 200);
        m_anchorWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_anchorWindow.get()));
    }

    void cleanup()
    {
        m_anchorWindow.reset();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void shareIsAvailable()
    {
        QVERIFY(ShareManager().isShareAvailable());
    }

    void menuListsTheHandlersAboveTheAnchor()
    {
        ShareManager share;
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        QMenu* menu = share.panel();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(actionTexts(menu), (QStringList{"Editor", "Broken", "Viewer", "Email"}));
        QCOMPARE(menu->geometry().left(), kAnchor.x());
        QCOMPARE(menu->geometry().bottom() + 1, kAnchor.y());
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    void chosenEntryReceivesItsArguments_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("arguments");
        const QString url = QString::fromUtf8(QUrl::fromLocalFile(m_shared).toEncoded());
        QTest::newRow("file URL and name") << "Viewer" << QStringList{"viewer", url, "--title", "Viewer"};
        QTest::newRow("file path") << "Editor" << QStringList{"editor", m_shared};
        QTest::newRow("Email") << "Email" << QStringList{"--attach", m_shared};
    }

    void chosenEntryReceivesItsArguments()
    {
        QFETCH(QString, service);
        QFETCH(QStringList, arguments);
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        choose(share.panel(), service);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), service);
        QTRY_VERIFY(QFile::exists(m_recorded));
        QCOMPARE(recordedArguments(m_recorded), arguments);
        QTest::qWait(50);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(cancelled.count(), 0);
        QVERIFY(!share.panel());
    }

    void programThatCannotStartFails()
    {
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Share failed: /nonexistent/program")));
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        choose(share.panel(), QStringLiteral("Broken"));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Could not open Broken"));
        QCOMPARE(completed.count(), 0);
    }

    void closingTheMenuCancelsOnce()
    {
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        QMenu* menu = share.panel();
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_COMPARE(cancelled.count(), 1);
        QTest::qWait(50);
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(completed.count() + failed.count(), 0);
    }

    void secondPanelReplacesTheFirst()
    {
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        const QPointer<QMenu> first = share.panel();
        QTRY_VERIFY(first->isVisible());
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor + QPoint(50, 0));
        QVERIFY(share.panel() != first);
        QTRY_VERIFY(!first);
        choose(share.panel(), QStringLiteral("Editor"));
        QTRY_COMPARE(completed.count(), 1);
        QTest::qWait(50);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(cancelled.count(), 0);
    }

    void panelRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << "" << true << "No file to share";
        QTest::newRow("empty path and no window") << "" << false << "No file to share";
        QTest::newRow("no window") << "shared" << false << "No window to anchor share panel";
        QTest::newRow("missing file") << "missing" << true << "File does not exist for sharing";
    }

    void panelRefused()
    {
        QFETCH(QString, file);
        QFETCH(bool, window);
        QFETCH(QString, error);
        const QString path = file == QLatin1String("shared") ? m_shared
            : file.isEmpty()                                 ? QString()
                                                             : m_root.filePath(QStringLiteral("deleted.png"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("filePath is empty|window is null|File does not exist")));
        ShareManager share;
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        share.showSharePanel(path, window ? m_anchorWindow.get() : nullptr, kAnchor);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QVERIFY(!share.panel());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void shareImageHandsTheRenderedFileOver_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("no document, JPEG") << false << "JPEG" << "Shot.jpg" << QByteArray("jpeg");
        QTest::newRow("no document, a name with folders") << false << "PNG" << "../../Shot.png" << QByteArray("png");
        QTest::newRow("document, PNG") << true << "PNG" << "Shot.png" << QByteArray("png");
    }

    void shareImageHandsTheRenderedFileOver()
    {
        QFETCH(bool, withDocument);
        QFETCH(QString, format);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, written);
        RenderWindow window;
        QVERIFY(window.show());
        ExportManager manager;
        manager.setExportDPI(1.0);
        std::unique_ptr<Document> document;
        if (withDocument) {
            document = DocumentTestSupport::makeDocument();
            manager.setActiveDocument(document.get());
        }
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.shareImage(window.item(), 1.0, format, m_anchorWindow.get(), kAnchor, fileName);
        QTRY_VERIFY(manager.findChild<ShareManager*>());
        ShareManager* share = manager.findChild<ShareManager*>();
        const QPointer<ShareManager> guarded(share);
        QVERIFY(!manager.isExporting());
        choose(share->panel(), QStringLiteral("Editor"));
        QTRY_VERIFY(QFile::exists(m_recorded));
        const QStringList arguments = recordedArguments(m_recorded);
        QCOMPARE(arguments.size(), 2);
        const QString folder = withDocument ? document->exportCache()->folderPath() : m_root.filePath("runtime/kestrelio-share");
        QVERIFY2(arguments.at(1).startsWith(folder + QLatin1Char('/')), qPrintable(arguments.at(1)));
        QCOMPARE(QFileInfo(arguments.at(1)).fileName(), QFileInfo(fileName).fileName());
        QImageReader reader(arguments.at(1));
        QCOMPARE(reader.format(), written);
        QCOMPARE(reader.read().size(), QSize(400, 300));
        QTRY_VERIFY(!guarded);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(completed.count(), 0);
    }

    void shareImageFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("error");
        QTest::newRow("no content") << "no content" << "No content to share";
        QTest::newRow("no window") << "no window" << "No window for share panel";
        QTest::newRow("window closed during the render") << "closed" << "Window closed before share could complete";
    }

    void shareImageFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, error);
        RenderWindow window;
        QVERIFY(window.show());
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        if (situation == QLatin1String("closed"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Window was destroyed")));
        else
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("shareImage: ")));
        manager.shareImage(situation == QLatin1String("no content") ? nullptr : window.item(), 1.0, QStringLiteral("PNG"),
                           situation == QLatin1String("no window") ? nullptr : m_anchorWindow.get(), kAnchor,
                           QStringLiteral("Shot.png"));
        if (situation == QLatin1String("closed"))
            m_anchorWindow.reset();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QVERIFY(!manager.findChild<ShareManager*>());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!manager.isExporting());
    }

private:
    static void choose(QMenu* menu, const QString& text)
    {
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no action %1").arg(text)));
    }

    QTemporaryDir m_root;
    QString m_recorded;
    QString m_shared;
    std::unique_ptr<QWindow> m_anchorWindow;
};

QTEST_MAIN(tst_ExportShare)
#include "tst_exportshare.moc"
