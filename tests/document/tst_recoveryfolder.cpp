/*
 * Tests how a document that cannot be saved where it was meant is held elsewhere and later brought
 * to its place, using real files, links and mounts. keep() hands out a path in the first usable
 * place and notes the intended target beside it, the test writes the document there, and
 * moveToIntended() or moveWhereWritable() then carries it over. Each row runs under a fresh
 * temporary root to which the XDG variables point, set up by init() and taken down by cleanup().
 * Rows that have to mount a file system are skipped unless run as root.
 */
#include "recoveryfolder.h"
#include "savefailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces whatever the file held, and counts a write that takes fewer bytes than given as a
// failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the file as a save does: a new file that takes the name at once.
bool saveOver(const QString& path, const QByteArray& bytes)
{
    // The new file lies beside the old one because rename() cannot cross file systems. Whoever
    // still has the old file open keeps reading the old content.
    const QString written = path + QStringLiteral(".new");
    return writeFile(written, bytes)
        && ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0;
}

// A missing file and an empty one both give an empty array, so comparing with QByteArray() also
// serves as a check that a file is gone.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decides two things here: whether a mount can be made, and whether permission bits are enough to
// make a folder read-only.
bool isRoot()
{
    return ::geteuid() == 0;
}

// Waits for the command to end. A command that cannot start or that crashes gives a negative
// result, so only 0 counts as mounted.
bool mount(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
}

}

// The recovery folder and the reasons a folder refuses a file, on real folders: a read-only one (a
// read-only mount for root, whom permissions do not stop), a full one (a small tmpfs, root only), and
// one on another file system, which a kept document reaches by a copy instead of a rename.
class TestRecoveryFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both names become part of the data and cache paths that placesFollowEachOther() spells
        // out.
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        // Has to come before the first RecoveryFolder call of a test, so that its places lie under
        // the temporary root and not among the user's own files.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("cache"))));
        QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("runtime"))));
        // The XDG rules ask for a runtime folder that only its owner can enter.
        QFile::setPermissions(m_root->filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_root->filePath(QStringLiteral("runtime"))));
        m_folder = m_root->filePath(QStringLiteral("saves"));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup()
    {
        // The order matters: a mount point cannot be removed while it is mounted, and the
        // temporary folder cannot be emptied while it is read-only.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
        // One test object serves all rows, so the flag must not carry over to the next one.
        m_mounted = false;
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_root.reset();
    }

    void folderReasons_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("reason");
        // Unknown stands for no reason to refuse in these rows: canWrite() is expected to be true
        // exactly where the cause is Unknown.
        QTest::newRow("writable") << "writable" << int(SaveFailure::Cause::Unknown) << "";
        QTest::newRow("read-only") << "read-only" << int(SaveFailure::Cause::NotWritable)
                                   << "The folder \u201c%1\u201d cannot be written";
        QTest::newRow("full") << "full" << int(SaveFailure::Cause::DiskFull) << "The disk is full";
        // The missing folders can still be created, so they are no reason to refuse a document.
        QTest::newRow("missing, under a writable parent") << "missing" << int(SaveFailure::Cause::Unknown) << "";
        // A file under the folder's name is reported as a folder that does not exist.
        QTest::newRow("a file in the way") << "file in the way" << int(SaveFailure::Cause::FolderMissing)
                                           << "The folder \u201c%1\u201d does not exist";
    }

    void folderReasons()
    {
        QFETCH(QString, state);
        QFETCH(int, cause);
        QFETCH(QString, reason);
        if (state == QLatin1String("full") && !isRoot())
            QSKIP("mounting a small tmpfs needs root");
        // Two of the states point this below m_folder: "missing" at new/deeper, which is not
        // created, and "file in the way" at a file written by the check itself.
        QString folder = m_folder;
        if (state == QLatin1String("read-only"))
            QVERIFY(makeReadOnly());
        else if (state == QLatin1String("full"))
            QVERIFY(fill());
        else if (state == QLatin1String("missing"))
            folder = m_folder + QStringLiteral("/new/deeper");
        else if (state == QLatin1String("file in the way"))
            QVERIFY(writeFile(folder = m_folder + QStringLiteral("/file"), "in the way"));
        QCOMPARE(int(SaveFailure::diagnoseFolder(folder)), cause);
        QCOMPARE(SaveFailure::canWrite(folder, 1024), cause == int(SaveFailure::Cause::Unknown));
        // Rows without a reason have no wording to compare. The text for a full disk has no %1, so
        // arg() leaves it as it is.
        if (!reason.isEmpty())
            QCOMPARE(SaveFailure::reason(SaveFailure::Cause(cause), folder), reason.arg(folder));
        // A code the system gave names its cause whatever the folder shows.
        QCOMPARE(SaveFailure::causeOf(ENOSPC, folder), SaveFailure::Cause::DiskFull);
        QCOMPARE(SaveFailure::causeOf(EROFS, folder), SaveFailure::Cause::NotWritable);
    }

    void keptDocumentGoesWhereItWasMeant_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::addColumn<bool>("pathTaken");
        QTest::newRow("same file system") << false << false;
        QTest::newRow("other file system") << true << false;
        QTest::newRow("path taken meanwhile") << false << true;
    }

    void keptDocumentGoesWhereItWasMeant()
    {
        QFETCH(bool, otherFileSystem);
        QFETCH(bool, pathTaken);
        if (otherFileSystem) {
            if (!isRoot())
                QSKIP("mounting a tmpfs needs root");
            // The result is stored inside the check so that cleanup() knows there is something to
            // unmount. The 4 MiB leave ample room for the 300 KiB document.
            QVERIFY(m_mounted = mount({"-t", "tmpfs", "-o", "size=4m", "tmpfs", m_folder}));
        }
        const QString intended = m_folder + QStringLiteral("/kestrelio 2026-01-02 03-04-05.kescapture");
        // keep() only provides the path and the note; writing the document is up to the caller.
        const QString held = RecoveryFolder::keep(intended);
        QVERIFY(!held.isEmpty());
        QVERIFY(RecoveryFolder::holds(held));
        QVERIFY(!RecoveryFolder::holds(intended));
        const QByteArray bytes(300 * 1024, 'k');
        QVERIFY(writeFile(held, bytes));
        // The note lies in the same folder as the document but is not listed as a document itself.
        QCOMPARE(RecoveryFolder::heldDocuments(), QStringList{held});
        // The fallback folder is ignored as long as the note names a usable target.
        QCOMPARE(RecoveryFolder::intendedPath(held, QStringLiteral("/elsewhere")), intended);
        // The name is taken only after keep() has run, so the clash can be noticed only by the
        // move.
        if (pathTaken)
            QVERIFY(writeFile(intended, "another"));

        QString reason;
        const QString moved = RecoveryFolder::moveToIntended(held, QStringLiteral("/elsewhere"), &reason);
        QCOMPARE(reason, QString());
        // The number goes before the extension, and the file that took the name keeps its content.
        QCOMPARE(moved, pathTaken ? m_folder + QStringLiteral("/kestrelio 2026-01-02 03-04-05 (2).kescapture") : intended);
        QCOMPARE(fileBytes(moved), bytes);
        if (pathTaken)
            QCOMPARE(fileBytes(intended), QByteArray("another"));
        QCOMPARE(RecoveryFolder::heldDocuments(), QStringList());
        // Hidden files are listed too, so that a note or a partial copy left behind would show in
        // either folder.
        QCOMPARE(QDir(RecoveryFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), pathTaken ? 2 : 1);
    }

    void aSaveDuringAMoveEndsInOnePlace_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::addColumn<int>("stage");
        QTest::newRow("save before the rename") << false << int(RecoveryFolder::MoveStage::Starting);
        // After a rename the held name is free again, so this save creates a new file there that
        // the move knows nothing of.
        QTest::newRow("save after the rename") << false << int(RecoveryFolder::MoveStage::Arrived);
        QTest::newRow("save before the copy") << true << int(RecoveryFolder::MoveStage::Starting);
        // Here the newer save is expected to arrive at the target, with nothing left in the
        // recovery folder.
        QTest::newRow("save during the copy") << true << int(RecoveryFolder::MoveStage::Arrived);
    }

    // A newer save of the held document that lands while it moves is never removed by the move; put over
    // the moved file, it is the one whole document left.
    void aSaveDuringAMoveEndsInOnePlace()
    {
        QFETCH(bool, otherFileSystem);
        QFETCH(int, stage);
        if (otherFileSystem) {
            if (!isRoot())
                QSKIP("mounting a tmpfs needs root");
            QVERIFY(m_mounted = mount({"-t", "tmpfs", "-o", "size=4m", "tmpfs", m_folder}));
        }
        const QString intended = m_folder + QStringLiteral("/shot.kescapture");
        const QString held = RecoveryFolder::keep(intended);
        QVERIFY(writeFile(held, QByteArray(200 * 1024, 'o')));
        const QByteArray newer(300 * 1024, 'n');
        bool saved = false;
        // Called from within moveToIntended(), which puts the save at an exact point of the move.
        // The exchange lets it happen once, even if the stage is reported again. A failing QVERIFY
        // leaves only the lambda, but the failure is still recorded.
        RecoveryFolder::setMoveStageObserver([&](RecoveryFolder::MoveStage at, const QString& moving) {
            if (int(at) == stage && moving == held && !std::exchange(saved, true))
                QVERIFY(saveOver(held, newer));
        });
        // The observer outlasts this function unless removed, and it refers to local variables.
        // The guard is declared after them, so it runs before they go, also when a check returns
        // early.
        const auto forget = qScopeGuard([] { RecoveryFolder::setMoveStageObserver({}); });

        QString reason;
        const QString moved = RecoveryFolder::moveToIntended(held, m_folder, &reason);
        // Without this the test could pass with no save having taken place during the move.
        QVERIFY(saved);
        QCOMPARE(reason, QString());
        QCOMPARE(moved, intended);
        // Only a save after the rename is left behind, with nothing else of the document.
        const bool left = !otherFileSystem && stage == int(RecoveryFolder::MoveStage::Arrived);
        // When a save is left behind, the held path has the 300 KiB of 'n' and the moved file
        // still the older 200 KiB of 'o'. In the other rows the held path is gone and the moved
        // file is the newer one.
        QCOMPARE(fileBytes(held), left ? newer : QByteArray());
        QVERIFY(!QFileInfo::exists(held + QStringLiteral(".target")));
        QCOMPARE(fileBytes(moved) == newer, !left);

        // Puts a save that was left behind over the moved file. Where nothing was left, the call
        // still has to succeed and keep the moved file.
        QVERIFY(RecoveryFolder::replace(held, moved));
        QCOMPARE(fileBytes(intended), newer);
        QCOMPARE(QDir(RecoveryFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("shot.kescapture")});
    }

    void aNoteNeverNamesAFileWithControlCharacters_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        // Only the folder part has the mark, so the folder is dropped and the name stays
        // unchanged.
        QTest::newRow("newline in the folder") << "/saves/evil\nINFO faked/shot.kescapture" << "shot.kescapture";
        // Just the mark itself turns into an underscore; the printable rest of the sequence,
        // "[31m", stays in the name.
        QTest::newRow("escape in the name") << "/saves/shot\x1b[31m.kescapture" << "shot_[31m.kescapture";
        QTest::newRow("right-to-left override") << "/saves/shot\u202egpj.kescapture" << "shot_gpj.kescapture";
        QTest::newRow("carriage return") << "/saves/shot\r.kescapture" << "shot_.kescapture";
    }

    // A note whose target holds a control or reordering mark is not followed: the document goes to the
    // fallback folder under its own name, without the mark.
    void aNoteNeverNamesAFileWithControlCharacters()
    {
        QFETCH(QString, target);
        QFETCH(QString, expected);
        const QString held = RecoveryFolder::keep(target);
        QVERIFY(!held.isEmpty());
        QVERIFY(writeFile(held, "kept"));
        // The fallback folder takes the place of the one in the note, even where only the file
        // name held a mark.
        QCOMPARE(RecoveryFolder::intendedPath(held, m_folder), m_folder + QLatin1Char('/') + expected);
        QString reason;
        QCOMPARE(RecoveryFolder::moveToIntended(held, m_folder, &reason), m_folder + QLatin1Char('/') + expected);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{expected});
    }

    // A folder that still refuses the document leaves it held, with its note, and says why.
    void keptDocumentStaysWhileTheFolderRefuses()
    {
        const QString intended = m_folder + QStringLiteral("/shot.kescapture");
        const QString held = RecoveryFolder::keep(intended);
        QVERIFY(writeFile(held, QByteArray(4096, 'x')));
        // Has to follow keep(), which is given a folder still writable. For root this mounts an
        // empty file system over m_folder; the held document lies outside it and is not affected.
        QVERIFY(makeReadOnly());
        QString reason;
        // An empty path means the document was not moved; the reason is then filled in.
        QCOMPARE(RecoveryFolder::moveToIntended(held, m_folder, &reason), QString());
        QCOMPARE(reason, QStringLiteral("The folder \u201c%1\u201d cannot be written").arg(m_folder));
        QCOMPARE(RecoveryFolder::heldDocuments(), QStringList{held});
        // With an empty fallback, the right path can only come from the note, which proves that
        // the note survived the failed move.
        QCOMPARE(RecoveryFolder::intendedPath(held, QString()), intended);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Two documents meant for the same name are both kept; one without a note goes to the fallback folder.
    void keptNamesNeverCollide()
    {
        const QString intended = m_folder + QStringLiteral("/shot.kescapture");
        const QString first = RecoveryFolder::keep(intended);
        // The first document is on disk before the second path is asked for, so its name is
        // already taken in the recovery folder.
        QVERIFY(writeFile(first, "1"));
        const QString second = RecoveryFolder::keep(intended);
        QVERIFY(first != second);
        QVERIFY(writeFile(second, "2"));
        // Without its note the document only has its own held name to go by, and that is "shot
        // (2)" because the first one took "shot".
        QVERIFY(QFile::remove(second + QStringLiteral(".target")));
        QCOMPARE(RecoveryFolder::intendedPath(second, m_folder), m_folder + QStringLiteral("/shot (2).kescapture"));
    }

    void placesFollowEachOther_data()
    {
        QTest::addColumn<QString>("spoiled");
        QTest::addColumn<QString>("place");
        QTest::newRow("recovery folder a file") << "file" << "cache/orvendale/kestrelio/recovery";
        // The link's target does not exist, so the name is taken and yet leads to no folder.
        QTest::newRow("recovery folder a link to nowhere") << "link" << "cache/orvendale/kestrelio/recovery";
        QTest::newRow("recovery and cache folders files") << "both" << "runtime/kestrelio-recovery";
        QTest::newRow("no place") << "all" << "";
    }

    // A document the recovery folder cannot take is kept in the next place that can, and found there;
    // the reason names what is in the way.
    void placesFollowEachOther()
    {
        QFETCH(QString, spoiled);
        QFETCH(QString, place);
        const QStringList places = RecoveryFolder::places();
        // The order is the order of preference: data, then cache, then runtime folder.
        QCOMPARE(places, QStringList({m_root->filePath(QStringLiteral("data/orvendale/kestrelio/recovery")),
                                      m_root->filePath(QStringLiteral("cache/orvendale/kestrelio/recovery")),
                                      m_root->filePath(QStringLiteral("runtime/kestrelio-recovery"))}));
        // Creates only the parents, so that the names of the places themselves are free for a file
        // or a link.
        for (const QString& folder : places)
            QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        if (spoiled == QLatin1String("link"))
            QVERIFY(QFile::link(m_root->filePath(QStringLiteral("gone")), places.at(0)));
        else
            QVERIFY(writeFile(places.at(0), "in the way"));
        // The states add up: "both" spoils the first two places and "all" spoils the third as
        // well.
        if (spoiled == QLatin1String("both") || spoiled == QLatin1String("all"))
            QVERIFY(writeFile(places.at(1), "in the way"));
        if (spoiled == QLatin1String("all"))
            QVERIFY(writeFile(places.at(2), "in the way"));
        QCOMPARE(RecoveryFolder::refusal(places.at(0)),
                 QStringLiteral("The folder \u201c%1\u201d does not exist").arg(places.at(0)));

        const QString intended = m_folder + QStringLiteral("/shot.kescapture");
        const QString held = RecoveryFolder::keep(intended);
        if (place.isEmpty()) {
            // With every place spoiled, keep() returns an empty path, and there is no document to
            // follow any further.
            QCOMPARE(held, QString());
            return;
        }
        QCOMPARE(held, m_root->filePath(place + QStringLiteral("/shot.kescapture")));
        QVERIFY(writeFile(held, "kept"));
        QVERIFY(RecoveryFolder::holds(held));
        QCOMPARE(RecoveryFolder::placeOf(held), m_root->filePath(place));
        QCOMPARE(RecoveryFolder::heldDocuments(), QStringList{held});
        // Past the place that holds it, only a later place can take it.
        const bool laterPlace = places.indexOf(RecoveryFolder::placeOf(held)) < places.size() - 1;
        QCOMPARE(!RecoveryFolder::keep(intended, RecoveryFolder::placeOf(held)).isEmpty(), laterPlace);
        std::atomic_bool cancelled = false;
        const RecoveryFolder::Pass pass = RecoveryFolder::moveWhereWritable(m_folder, {}, cancelled);
        // The second keep() above may have handed out another path, but no document was written
        // there, so only one is moved.
        QCOMPARE(pass.moved.size(), 1);
        QCOMPARE(pass.moved.first().moved, intended);
        QCOMPARE(fileBytes(intended), QByteArray("kept"));
    }

    void entriesNotRegularFilesAreNeverOpened_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("link to a FIFO") << "link to fifo";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a document") << "link to document";
        QTest::newRow("note a link to a FIFO") << "note link to fifo";
    }

    // A held name that is not a regular file is not listed, moved or opened, also across file systems,
    // where a move is a copy; the documents beside it go where they belong.
    void entriesNotRegularFilesAreNeverOpened()
    {
        QFETCH(QString, entry);
        if (!isRoot())
            QSKIP("mounting a tmpfs needs root");
        // Puts the target on another file system than the recovery folder, so that each move has
        // to read the file and cannot just rename it.
        QVERIFY(m_mounted = mount({"-t", "tmpfs", "-o", "size=4m", "tmpfs", m_folder}));
        // Opening a FIFO for reading normally blocks until someone opens it for writing, which
        // nothing does here.
        const QString fifo = m_root->filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString document = RecoveryFolder::keep(m_folder + QStringLiteral("/document.kescapture"));
        QVERIFY(writeFile(document, "document"));
        const QString odd = RecoveryFolder::keep(m_folder + QStringLiteral("/odd.kescapture"));
        // No file exists under this name yet, which leaves it free for the link or the FIFO.
        QVERIFY(!odd.isEmpty());
        // In the "link to document" row the link leads to a regular file, and being a link is
        // still enough for it to be refused.
        if (entry == QLatin1String("link to fifo"))
            QVERIFY(QFile::link(fifo, odd));
        else if (entry == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
        else if (entry == QLatin1String("link to document"))
            QVERIFY(QFile::link(document + QStringLiteral(".copy"), odd) && writeFile(document + QStringLiteral(".copy"), "x"));
        // Here the document is a regular file and just its note is a link to the FIFO. The note
        // must not be read, so the document goes to the fallback folder under its own name.
        if (entry == QLatin1String("note link to fifo")) {
            QVERIFY(writeFile(odd, "odd"));
            QVERIFY(QFile::remove(odd + QStringLiteral(".target")));
            QVERIFY(QFile::link(fifo, odd + QStringLiteral(".target")));
        }
        const bool regular = entry == QLatin1String("note link to fifo");

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(RecoveryFolder::heldDocuments().contains(odd), regular);
        QString reason;
        const QString moved = RecoveryFolder::moveToIntended(odd, m_folder, &reason);
        if (regular) {
            QCOMPARE(moved, m_folder + QStringLiteral("/odd.kescapture"));
        } else {
            QCOMPARE(moved, QString());
            QCOMPARE(reason, QStringLiteral("\u201c%1\u201d is not a regular file").arg(odd));
        }
        std::atomic_bool cancelled = false;
        const RecoveryFolder::Pass pass = RecoveryFolder::moveWhereWritable(m_folder, {}, cancelled);
        // An open that waits for a writer would hold the test up before this point; the limit also
        // catches one that waits and then gives up.
        QVERIFY(timer.elapsed() < 2000);
        // The odd entry was either moved above or is not listed as held, so the pass finds just
        // the other document, and nothing counts as having stayed.
        QCOMPARE(pass.moved.size(), 1);
        QCOMPARE(pass.moved.first().moved, m_folder + QStringLiteral("/document.kescapture"));
        QCOMPARE(fileBytes(pass.moved.first().moved), QByteArray("document"));
        QCOMPARE(pass.stayed.size(), 0);
        // exists() follows links, so a link is asked for separately. A refused entry must still be
        // there, and the moved one must be gone.
        QCOMPARE(QFileInfo(odd).isSymLink() || QFileInfo(odd).exists(), !regular);
    }

    // Documents skipped, in a folder that refuses them, or left once cancelled stay where they are.
    void aLookMovesOnlyWhatItMay()
    {
        QStringList held;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            held.append(RecoveryFolder::keep(m_folder + QLatin1Char('/') + name + QStringLiteral(".kescapture")));
            QVERIFY(writeFile(held.constLast(), name.toUtf8()));
        }
        // Set before the call, so the pass must end without moving the first document.
        std::atomic_bool cancelled = true;
        QCOMPARE(RecoveryFolder::moveWhereWritable(m_folder, {}, cancelled).moved.size(), 0);
        QCOMPARE(RecoveryFolder::heldDocuments().size(), 3);
        cancelled = false;
        QVERIFY(makeReadOnly());
        RecoveryFolder::Pass pass = RecoveryFolder::moveWhereWritable(m_folder, {}, cancelled);
        QCOMPARE(pass.moved.size(), 0);
        // Documents that a folder refuses are reported as stayed, not silently passed over.
        QCOMPARE(pass.stayed.size(), 3);
        // Undoes makeReadOnly() the way it was done: by a remount for root, by permissions for
        // others.
        if (m_mounted)
            QVERIFY(mount({"-o", "remount,rw", m_folder}));
        else
            QVERIFY(QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The skipped document is reported as stayed together with its target, although the folder
        // would take it now.
        pass = RecoveryFolder::moveWhereWritable(m_folder, {held.at(1)}, cancelled);
        QCOMPARE(pass.moved.size(), 2);
        QCOMPARE(pass.stayed.size(), 1);
        QCOMPARE(pass.stayed.first().path, held.at(1));
        QCOMPARE(pass.stayed.first().intended, m_folder + QStringLiteral("/b.kescapture"));
    }

private:
    // Root gets a file system that is mounted writable and then remounted read-only. The flag is
    // set after the first step, so cleanup() unmounts it even if the second one fails. The mount
    // hides whatever m_folder held before.
    bool makeReadOnly()
    {
        if (!isRoot())
            return QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_mounted = mount({"-t", "tmpfs", "-o", "size=1m", "tmpfs", m_folder});
        return m_mounted && mount({"-o", "remount,ro", m_folder});
    }

    bool fill()
    {
        // Small enough to fill quickly: at most 64 blocks of 4096 bytes fit into 256 KiB.
        m_mounted = mount({"-t", "tmpfs", "-o", "size=256k", "tmpfs", m_folder});
        if (!m_mounted)
            return false;
        QFile filler(m_folder + QStringLiteral("/filler"));
        // Unbuffered, so that each write reaches the file system and a lack of space shows in its
        // result, which ends the loop below.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        return true;
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder;
    // True while a file system is mounted on m_folder. cleanup() unmounts by it, and
    // aLookMovesOnlyWhatItMay() picks its way back to a writable folder by it.
    bool m_mounted = false;
};

// Nothing here draws, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestRecoveryFolder)
#include "tst_recoveryfolder.moc"
