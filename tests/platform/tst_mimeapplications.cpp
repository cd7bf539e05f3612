/*
 * Checks which applications are offered for a MIME type, and in what order, from desktop entries
 * and mimeapps.list files laid out in temporary XDG folders. A shared set of entries is written
 * before each run, and a row adds its own list files on top. Most rows ask for image/png and
 * compare the IDs in order, so a missing, extra, repeated or misplaced handler fails. The
 * remaining tests look at the details carried by one handler, the command built from it, and a
 * type that nothing handles.
 */
#include "mimeapplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// Builds an entry whose icon and program follow from the name: "Nested" gives Icon=nested and
// Exec=/usr/bin/nested %U. The extra lines are appended to the same group, so they can add keys
// such as MimeType or Hidden.
QByteArray entry(const QByteArray& name, const QByteArray& extra)
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nIcon=" + name.toLower()
        + "\nExec=/usr/bin/" + name.toLower() + " %U\n" + extra;
}

// The installed entries every case shares: the user's data folder, then one system folder.
const Files kEntries = {
    {"data/applications/user.desktop", entry("User", "MimeType=image/png;image/jpeg;\n")},
    {"data/applications/hidden.desktop", entry("Hidden", "MimeType=image/png;\nHidden=true\n")},
    {"data/applications/tryexec.desktop", entry("Missing", "MimeType=image/png;\nTryExec=/nonexistent/viewer\n")},
    {"data/applications/kestrelio.desktop", entry("Kestrelio", "MimeType=image/png;\n")},
    {"data/applications/sub/nested.desktop", entry("Nested", "MimeType=image/png\n")},
    // Hides the system entry of the same ID, which lists the type.
    {"data/applications/override.desktop", entry("Override", "MimeType=text/plain;\n")},
    {"system/applications/system.desktop", entry("System", "MimeType=image/png;\n")},
    {"system/applications/removed.desktop", entry("Removed", "MimeType=image/png;\n")},
    {"system/applications/added.desktop", entry("Added", "MimeType=text/plain;\n")},
    {"system/applications/override.desktop", entry("System override", "MimeType=image/png;\n")},
    {"system/applications/found.desktop", entry("Found", "MimeType=text/plain;image/png;\nTryExec=sh\n")},
    {"system/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=x\nMimeType=image/png;\n"},
    {"system/applications/noexec.desktop", "[Desktop Entry]\nType=Application\nName=No exec\nMimeType=image/png;\n"},
};

// The order when no list file has a say: the user's folder before the system one, and by ID within
// each. The ID comes from the path below applications with the slash turned into a dash, so
// sub/nested.desktop is sub-nested.desktop. Entries that are hidden, lack a usable program, are no
// application, are our own or do not list image/png are absent. found.desktop stays because its
// TryExec, sh, is looked up on PATH.
const QStringList kListed = {"sub-nested.desktop", "user.desktop", "found.desktop", "removed.desktop", "system.desktop"};

}

// Handler lists under private XDG folders.
class TestMimeApplications : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so the list files of one row are gone before the next. All
    // four folder variables are replaced; one left alone would let the machine's own applications
    // into the results.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root->filePath("sysconfig")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root->filePath("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root->filePath("system")));
        // Two desktop names separated by a colon, the preferred one first. In lower case they give
        // the names test-mimeapps.list and other-mimeapps.list used in the rows.
        qputenv("XDG_CURRENT_DESKTOP", "Test:Other");
        for (const auto& [path, contents] : kEntries)
            QVERIFY(write(path, contents));
    }

    void handlersInOrderOfPreference_data()
    {
        QTest::addColumn<Files>("lists");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("desktop entries only") << Files{} << kListed;
        // The default moves from the end of the usual order to the front and is not repeated at
        // its old place.
        QTest::newRow("default first")
            << Files{{"config/mimeapps.list", "[Default Applications]\nimage/png=system.desktop\n"}}
            << QStringList{"system.desktop", "sub-nested.desktop", "user.desktop", "found.desktop", "removed.desktop"};
        // gone.desktop has no entry, so the next ID of the same line becomes the first handler.
        QTest::newRow("uninstalled default skipped")
            << Files{{"config/mimeapps.list", "[Default Applications]\nimage/png=gone.desktop;removed.desktop;\n"}}
            << QStringList{"removed.desktop", "sub-nested.desktop", "user.desktop", "found.desktop", "system.desktop"};
        // added.desktop declares text/plain alone, yet the association makes it a handler and puts
        // it ahead of the declared ones. Two of the five usual handlers are removed, which leaves
        // four in all.
        QTest::newRow("added and removed associations")
            << Files{{"config/mimeapps.list", "[Added Associations]\nimage/png=added.desktop;\n"
                                              "[Removed Associations]\nimage/png=removed.desktop;user.desktop;\n"}}
            << QStringList{"added.desktop", "sub-nested.desktop", "found.desktop", "system.desktop"};
        // user.desktop also declares image/jpeg, so this removal is a real one, but it must not
        // spill over to image/png.
        QTest::newRow("other types' lines ignored")
            << Files{{"config/mimeapps.list", "[Default Applications]\nimage/jpeg=system.desktop\n"
                                              "[Removed Associations]\nimage/jpeg=user.desktop\n"}}
            << kListed;
        // Defaults are collected from all three files, not just the first: test gives
        // user.desktop, other gives found.desktop, the plain file gives system.desktop, and the
        // undecided two follow in their usual order.
        QTest::newRow("desktop-specific default before the plain one")
            << Files{{"config/mimeapps.list", "[Default Applications]\nimage/png=system.desktop\n"},
                     {"config/other-mimeapps.list", "[Default Applications]\nimage/png=found.desktop\n"},
                     {"config/test-mimeapps.list", "[Default Applications]\nimage/png=user.desktop\n"}}
            << QStringList{"user.desktop", "found.desktop", "system.desktop", "sub-nested.desktop", "removed.desktop"};
        // Desktop-specific files count for defaults alone; associations are taken from the plain
        // mimeapps.list.
        QTest::newRow("associations in a desktop-specific file ignored")
            << Files{{"config/test-mimeapps.list", "[Added Associations]\nimage/png=added.desktop\n"
                                                   "[Removed Associations]\nimage/png=user.desktop\n"}}
            << kListed;
        // Both defaults are kept, with the one from the configuration folder of the user ranked
        // first.
        QTest::newRow("the user's default before the administrator's")
            << Files{{"config/mimeapps.list", "[Default Applications]\nimage/png=user.desktop\n"},
                     {"sysconfig/mimeapps.list", "[Default Applications]\nimage/png=system.desktop\n"}}
            << QStringList{"user.desktop", "system.desktop", "sub-nested.desktop", "found.desktop", "removed.desktop"};
        // Files are applied from the highest rank down, and a removal affects what comes after it.
        // The default was already taken from config when the system file is reached, so it stays.
        QTest::newRow("a later removal keeps an earlier default")
            << Files{{"config/mimeapps.list", "[Default Applications]\nimage/png=removed.desktop\n"},
                     {"system/applications/mimeapps.list", "[Removed Associations]\nimage/png=removed.desktop\n"}}
            << QStringList{"removed.desktop", "sub-nested.desktop", "user.desktop", "found.desktop", "system.desktop"};
        // The reverse case: the removal in config comes first, so neither the later default nor
        // the MimeType line of system.desktop itself can bring it back.
        QTest::newRow("an earlier removal drops a later default")
            << Files{{"config/mimeapps.list", "[Removed Associations]\nimage/png=system.desktop\n"},
                     {"data/applications/mimeapps.list", "[Default Applications]\nimage/png=system.desktop\n"}}
            << QStringList{"sub-nested.desktop", "user.desktop", "found.desktop", "removed.desktop"};
        // Being named as default does not make an entry usable. All four IDs are passed over and
        // the usual order is left unchanged.
        QTest::newRow("hidden, missing TryExec and our own entry stay out even as defaults")
            << Files{{"config/mimeapps.list", "[Default Applications]\n"
                                              "image/png=hidden.desktop;tryexec.desktop;kestrelio.desktop;link.desktop\n"}}
            << kListed;
    }

    void handlersInOrderOfPreference()
    {
        QFETCH(Files, lists);
        QFETCH(QStringList, ids);
        // QVERIFY stops the row if a list file cannot be written, as the comparison would then
        // test a different setup.
        for (const auto& [path, contents] : lists)
            QVERIFY(write(path, contents));
        QStringList found;
        for (const MimeApplications::Application& application : MimeApplications::handlers("image/png"))
            found.append(application.id);
        QCOMPARE(found, ids);
    }

    void applicationCarriesItsEntry()
    {
        const QList<MimeApplications::Application> handlers = MimeApplications::handlers("image/png");
        // Must come before first(), which may not be called on an empty list.
        QVERIFY(!handlers.isEmpty());
        // With no list files the first handler is the nested one, as in kListed. The reference
        // points into the local list, which lives to the end of the test.
        const MimeApplications::Application& nested = handlers.first();
        QCOMPARE(nested.id, QStringLiteral("sub-nested.desktop"));
        QCOMPARE(nested.name, QStringLiteral("Nested"));
        QCOMPARE(nested.icon, QStringLiteral("nested"));
        QCOMPARE(nested.entryPath, QFileInfo(m_root->filePath("data/applications/sub/nested.desktop")).filePath());
        // The %U of the entry is replaced by a file URL. The space in the path is encoded as %20,
        // and the path remains one argument.
        QCOMPARE(MimeApplications::command(nested, "/tmp/a b.png"),
                 (QStringList{"/usr/bin/nested", "file:///tmp/a%20b.png"}));
    }

    void unknownTypeHasNoHandlers()
    {
        QVERIFY(MimeApplications::handlers("application/x-nothing-opens-this").isEmpty());
    }

private:
    // Creates the folders first, since opening a file does not make them, and replaces an existing
    // file. It reports failure, a short write included, by its result so that the calling test can
    // stop with QVERIFY.
    bool write(const QString& relativePath, const QByteArray& contents)
    {
        const QString path = m_root->filePath(relativePath);
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
            && file.write(contents) == contents.size();
    }

    // Owns the folder tree; init() replaces it, which deletes the old one from disk.
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TestMimeApplications)

#include "tst_mimeapplications.moc"
