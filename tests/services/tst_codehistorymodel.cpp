/*
 * Tests a list model that keeps scanned texts newest first in a JSON file, checking its rows,
 * signals, log lines and the bytes on disk. Before every test, and every row of a data table,
 * init() points m_path into a new temporary folder, so no history file exists until the test or
 * the model writes one. Tests that need earlier history write it before constructing the model,
 * because the constructor is expected to load it. The label tests call static functions with an
 * explicit current time and so do not depend on the clock.
 */
#include "codehistorymodel.h"
#include "logcapture.h"
#include "logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// Returns an empty array both for an empty file and for one that cannot be opened, so a test that
// compares two reads must first check that the earlier one was not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder has to be created first because a new temporary home lacks the organization
// and application folders. The file is closed when the function returns, so a model built
// afterwards reads the full contents. A failing QVERIFY leaves only this helper by default; the
// calling test is marked as failed but carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The order of the texts becomes the order of the rows. All entries share one past time, which
// lets a test show that recording an entry again gives it a later one.
QByteArray historyOf(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(QJsonObject{{"text", text}, {"format", "QR Code"}, {"lastUsed", "2026-01-02T03:04:05.678"}});
    return QJsonDocument(array).toJson();
}

// Goes through rowCount() and data() as a view would, so the result lists row 0, the newest entry,
// first.
QStringList payloads(const CodeHistoryModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row), CodeHistoryModel::PayloadRole).toString();
    return texts;
}

// A text without an offset is read as local time, so the day changes in the label tables are
// midnights of the machine's own zone.
QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

}

// Qt Test runs a slot once for each row that the function of the same name ending in _data adds.
// Models built one after another in a test share nothing but the file at m_path.
class TestCodeHistoryModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Several tests look for INFO and WARN lines, so the level must let both through.
        Logger::s_logLevel = Logger::Debug;
        // QStandardPaths puts both names into the application data path, so they must be set
        // before init() asks for it.
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
        // The expected labels contain English month names such as "Feb 28", which a different
        // default locale could change.
        QLocale::setDefault(QLocale::c());
    }

    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which deletes the files of
        // the test before.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // QStandardPaths looks at this variable when it is asked for a location, so it has to be
        // set before the next statement.
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
        m_path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QStringLiteral("/code_history.json");
        // Stops the test if the platform ignores the variable; otherwise the tests would write
        // into the user's real data folder.
        QVERIFY(m_path.startsWith(m_home->path()));
    }

    // Records 51 texts. The last one adds a row and drops "payload 0", so the count goes from 50
    // back to 50 and countChanged stays at 50 emissions, while rowsRemoved fires once.
    void keepsTheNewestFifty()
    {
        CodeHistoryModel model(m_path);
        QSignalSpy counts(&model, &CodeHistoryModel::countChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        for (int i = 0; i < 50; ++i)
            model.record(QStringLiteral("payload %1").arg(i), QStringLiteral("QR Code"));
        QCOMPARE(counts.size(), 50);
        model.record(QStringLiteral("payload 50"), QStringLiteral("QR Code"));

        QCOMPARE(model.count(), 50);
        QCOMPARE(counts.size(), 50);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(payloads(model).first(), QStringLiteral("payload 50"));
        QVERIFY(!payloads(model).contains(QStringLiteral("payload 0")));
        // The first model is still alive here, so a second one can find 50 entries only if
        // record() itself saved them.
        QCOMPARE(CodeHistoryModel(m_path).count(), 50);
    }

    // An entry already at row 0 has nowhere to move, so no rowsMoved is expected for it.
    void recordingAKnownPayloadMovesIt_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("moves");
        QTest::newRow("row 3") << 3 << 1;
        QTest::newRow("row 0") << 0 << 0;
    }

    // A payload that is already listed keeps its single row: the row goes to the top and takes the
    // new format and time, and the count stays at 5 without a countChanged.
    void recordingAKnownPayloadMovesIt()
    {
        QFETCH(int, row);
        QFETCH(int, moves);
        writeFile(m_path, historyOf({"a", "b", "c", "d", "e"}));
        CodeHistoryModel model(m_path);
        const QString payload = payloads(model).at(row);
        // Read before record() runs, because the same entry carries a new time afterwards.
        const QDateTime before = model.data(model.index(row), CodeHistoryModel::LastUsedRole).toDateTime();
        QSignalSpy counts(&model, &CodeHistoryModel::countChanged);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.record(payload, QStringLiteral("Data Matrix"));
        QCOMPARE(moved.size(), moves);
        QCOMPARE(counts.size(), 0);
        QCOMPARE(model.count(), 5);
        QCOMPARE(payloads(model).first(), payload);
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::FormatRole).toString(), QStringLiteral("Data Matrix"));
        QVERIFY(model.data(model.index(0), CodeHistoryModel::LastUsedRole).toDateTime() > before);
        // One dataChanged is expected, and its range is row 0 alone: the entry is updated at its
        // new place, and the rows that slid down are not reported as changed.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
    }

    // Both texts differ from the first only by something that trimming or case folding would
    // remove.
    void recordsDistinctTextsSeparately_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("leading space") << " https://example.com";
        QTest::newRow("other case") << "HTTPS://EXAMPLE.COM";
    }

    // Texts are matched exactly, so the second one becomes a row of its own above the first and is
    // stored with its space or capitals intact.
    void recordsDistinctTextsSeparately()
    {
        QFETCH(QString, second);
        CodeHistoryModel model(m_path);
        model.record(QStringLiteral("https://example.com"), QStringLiteral("QR Code"));
        model.record(second, QStringLiteral("QR Code"));
        QCOMPARE(payloads(model), QStringList({second, "https://example.com"}));
    }

    // Wi-Fi and one-time password codes carry credentials in their text. The rows vary capitals
    // and leading blanks because neither may get such a text past the check.
    void neverKeepsSecretsOrBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Wi-Fi") << "WIFI:S:home;T:WPA;P:secret;;";
        QTest::newRow("Wi-Fi, lower case") << "wifi:S:home;P:secret;;";
        QTest::newRow("Wi-Fi, mixed case after spaces") << "  \tWiFi:S:home;;";
        QTest::newRow("one-time password") << "otpauth://totp/me?secret=JBSWY3DP";
        QTest::newRow("one-time password, capitals after spaces") << "   OTPAUTH://hotp/me?secret=A";
        QTest::newRow("blank") << " \n\t ";
        QTest::newRow("empty") << "";
    }

    void neverKeepsSecretsOrBlanks()
    {
        QFETCH(QString, text);
        {
            // The inner scope ends this model before the test writes the file itself, so the
            // second half starts from the written contents alone.
            CodeHistoryModel model(m_path);
            model.record(text, QStringLiteral("QR Code"));
            QCOMPARE(model.count(), 0);
            // A refused text must not even cause a save, so the file is still absent.
            QVERIFY(!QFile::exists(m_path));
        }
        // The same rule holds for loading: an unwanted text placed between two good ones is
        // dropped, and its neighbours keep their order.
        writeFile(m_path, historyOf({"before", text, "after"}));
        CodeHistoryModel loaded(m_path);
        QCOMPARE(payloads(loaded), QStringList({"before", "after"}));
    }

    void recordsNothingWhileDisabled()
    {
        CodeHistoryModel model(m_path);
        QSignalSpy enabled(&model, &CodeHistoryModel::enabledChanged);
        // A new model is already enabled, so setting the same value again emits nothing.
        model.setEnabled(true);
        QCOMPARE(enabled.size(), 0);
        model.record(QStringLiteral("kept"), QStringLiteral("QR Code"));
        model.setEnabled(false);
        QCOMPARE(enabled.size(), 1);
        model.record(QStringLiteral("ignored"), QStringLiteral("QR Code"));
        QCOMPARE(payloads(model), QStringList({"kept"}));
        // Disabling stops recording only. The entry made earlier stays listed, and clear() still
        // works and writes an empty array instead of deleting the file.
        model.clear();
        QCOMPARE(model.count(), 0);
        QCOMPARE(fileBytes(m_path), QByteArray("[]"));
    }

    // The file lists the newest entry first, so of 60 entries the first 50 stay, "entry 0" to
    // "entry 49".
    void loadsAtMostFifty()
    {
        QStringList texts;
        for (int i = 0; i < 60; ++i)
            texts << QStringLiteral("entry %1").arg(i);
        writeFile(m_path, historyOf(texts));
        CodeHistoryModel model(m_path);
        QCOMPARE(payloads(model), texts.mid(0, 50));
    }

    void loadsEntriesAsWritten()
    {
        // The pieces join into one array. The number 42 and the object without a text are skipped
        // without spoiling the rest, while a missing time or format does not cost an entry its
        // place. " spaced " and "spaced" count as two texts.
        writeFile(m_path, R"([{"text":" spaced ","format":"EAN-13","lastUsed":"2026-01-02T03:04:05.678"},)"
                          R"({"text":"no time","format":"QR Code"},)"
                          R"(42,{"format":"QR Code"},{"text":"spaced"}])");
        CodeHistoryModel model(m_path);
        QCOMPARE(payloads(model), QStringList({" spaced ", "no time", "spaced"}));
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::FormatRole).toString(), QStringLiteral("EAN-13"));
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::LastUsedRole).toDateTime(),
                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)));
        // A missing time stays invalid and is not replaced by the current one, so the menu label
        // ends after the text.
        QVERIFY(!model.data(model.index(1), CodeHistoryModel::LastUsedRole).toDateTime().isValid());
        QCOMPARE(model.data(model.index(1), CodeHistoryModel::MenuLabelRole).toString(), QStringLiteral("Copy: no time"));
    }

    // The first row is valid JSON of the wrong shape, an object where an array is expected; the
    // second breaks off and does not parse.
    void malformedFileIsReplacedByTheNextSave_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("object") << QByteArray(R"({"text":"x"})");
        QTest::newRow("not JSON") << QByteArray("[{\"text\":");
    }

    void malformedFileIsReplacedByTheNextSave()
    {
        QFETCH(QByteArray, contents);
        writeFile(m_path, contents);
        // The capture has to exist before the model, since the warning is logged during
        // construction.
        LogCapture log;
        CodeHistoryModel model(m_path);
        QCOMPARE(model.count(), 0);
        QCOMPARE(log.linesWith(QStringLiteral("[WARN ] [CodeHistoryModel] Ignoring malformed %1: ").arg(m_path)).size(), 1);

        // The malformed contents are not merged or kept: the first save afterwards leaves an array
        // with just the new entry.
        model.record(QStringLiteral("fresh"), QStringLiteral("QR Code"));
        const QJsonDocument saved = QJsonDocument::fromJson(fileBytes(m_path));
        QVERIFY(saved.isArray());
        QCOMPARE(saved.array().size(), 1);
        QCOMPARE(saved.array().first().toObject().value("text").toString(), QStringLiteral("fresh"));
    }

    void unwritableFolderKeepsTheOldFile()
    {
        const QString folder = QFileInfo(m_path).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        // Root writes into folders without write permission, but not into a read-only mount.
        const bool asRoot = ::geteuid() == 0;
        // A root user gets a small file system mounted over the folder, which can be made
        // read-only later. Without the right to mount, the test is skipped.
        if (asRoot && QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", folder}) != 0)
            QSKIP("tmpfs could not be mounted");
        // Created after the mount, so a skipped run unmounts nothing. It also runs when a check
        // returns early, and giving back write permission lets the temporary folder be deleted.
        const auto restore = qScopeGuard([&] {
            if (asRoot)
                QProcess::execute(QStringLiteral("umount"), {folder});
            else
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        // The first save happens while the folder is still writable, to have an old file that the
        // failed save could damage.
        CodeHistoryModel model(m_path);
        model.record(QStringLiteral("first"), QStringLiteral("QR Code"));
        const QByteArray before = fileBytes(m_path);
        QVERIFY(!before.isEmpty());
        // Taking write permission from the folder prevents new files in it and renames, even
        // though the history file itself keeps its own permissions.
        if (asRoot)
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", folder}), 0);
        else
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        LogCapture log;
        model.record(QStringLiteral("second"), QStringLiteral("QR Code"));
        QCOMPARE(log.linesWith(QStringLiteral("[WARN ] [CodeHistoryModel] Cannot write %1: ").arg(m_path)).size(), 1);
        // A failed save does not undo the recording: the entry stays in memory, one warning is
        // logged and the file keeps its former bytes.
        QCOMPARE(payloads(model), QStringList({"second", "first"}));
        QCOMPARE(fileBytes(m_path), before);
    }

    void writesCompactJsonNewestFirst()
    {
        CodeHistoryModel model(m_path);
        model.record(QStringLiteral("older"), QStringLiteral("EAN-8"));
        model.record(QStringLiteral("newer\nwith a line break"), QStringLiteral("QR Code"));

        const QByteArray bytes = fileBytes(m_path);
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        // Writing the parsed document again in compact form must give the same bytes, which rules
        // out indentation or a trailing line break.
        QCOMPARE(document.toJson(QJsonDocument::Compact), bytes);
        const QJsonArray array = document.array();
        QCOMPARE(array.size(), 2);
        QCOMPARE(array[0].toObject().value("text").toString(), QStringLiteral("newer\nwith a line break"));
        // Comparing the whole object also catches additional keys. The time comes from the clock,
        // so the expected object borrows it from the actual one.
        QCOMPARE(array[1].toObject(), QJsonObject({{"text", "older"}, {"format", "EAN-8"},
                                                   {"lastUsed", array[1].toObject().value("lastUsed")}}));
        // Local time with exactly three digits of milliseconds and no zone suffix, such as
        // 2026-01-02T03:04:05.678.
        const QRegularExpression isoWithMs(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)"));
        for (const QJsonValue& entry : array)
            QVERIFY(isoWithMs.match(entry.toObject().value("lastUsed").toString()).hasMatch());
        // Written through a temporary file that replaced the target.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files), QStringList({"code_history.json"}));
    }

    void clearTouchesTheFileOnlyWhenThereIsSomethingToClear()
    {
        // The blank inside the brackets is the marker: a save would write "[]", so finding "[ ]"
        // again proves the file was left alone.
        writeFile(m_path, "[ ]");
        CodeHistoryModel empty(m_path);
        QSignalSpy counts(&empty, &CodeHistoryModel::countChanged);
        empty.clear();
        QCOMPARE(counts.size(), 0);
        QCOMPARE(fileBytes(m_path), QByteArray("[ ]"));

        empty.record(QStringLiteral("one"), QStringLiteral("QR Code"));
        QSignalSpy reset(&empty, &QAbstractItemModel::modelReset);
        LogCapture log;
        empty.clear();
        QCOMPARE(reset.size(), 1);
        // One change comes from record() and one from the second clear(); the clear() on the empty
        // model added none.
        QCOMPARE(counts.size(), 2);
        QCOMPARE(fileBytes(m_path), QByteArray("[]"));
        QCOMPARE(log.linesWith(QStringLiteral("[INFO ] [CodeHistoryModel] History cleared")).size(), 1);
    }

    void rolesAndLabels()
    {
        CodeHistoryModel model(m_path);
        model.record(QStringLiteral("https://example.com/a"), QStringLiteral("QR Code"));
        model.record(QStringLiteral("plain"), QStringLiteral("Code 128"));
        // The numbers start at Qt::UserRole + 1, which is 257. Delegates refer to the names, so
        // both are pinned here.
        QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{257, "payload"}, {258, "format"}, {259, "actionUrl"},
                                                             {260, "isUrl"}, {261, "lastUsed"}, {262, "menuLabel"}}));
        // "plain" was recorded last and is therefore row 0; the link is row 1.
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("plain"));
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::IsUrlRole).toBool(), false);
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::ActionUrlRole).toUrl(), QUrl());
        QCOMPARE(model.data(model.index(1), CodeHistoryModel::IsUrlRole).toBool(), true);
        QCOMPARE(model.data(model.index(1), CodeHistoryModel::ActionUrlRole).toUrl(),
                 QUrl(QStringLiteral("https://example.com/a")));
        QCOMPARE(model.data(model.index(1), CodeHistoryModel::MenuLabelRole).toString(),
                 QStringLiteral("Open: https://example.com/a  ·  Just now"));
        // Row 2 does not exist, so index() gives an invalid index and data() must answer with an
        // invalid QVariant, as it must for a role it does not support.
        QVERIFY(!model.data(model.index(2), CodeHistoryModel::PayloadRole).isValid());
        QVERIFY(!model.data(model.index(0), Qt::DecorationRole).isValid());
        QCOMPARE(model.rowCount(model.index(0)), 0);

        // Labels age while the entries stay the same, so a refresh reports both rows but names the
        // label role alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.refreshLabels();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>({CodeHistoryModel::MenuLabelRole}));
    }

    // Under an hour the minutes decide, even across midnight: 23:50 to 00:10 is "20 min ago". From
    // an hour on, the calendar day counts: 22:00 to 01:00 is three hours but "Yesterday". March 7,
    // 18:00 to March 10, 09:00 is 63 hours, fewer than three full days, yet gives "3 days ago".
    // Older dates show the year only when it differs from the current one.
    void relativeTimeLabels_data()
    {
        QTest::addColumn<QDateTime>("then");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        QTest::newRow("30 s") << at("2026-03-10T12:00:00") << at("2026-03-10T12:00:30") << "Just now";
        QTest::newRow("in the future") << at("2026-03-10T12:05:00") << at("2026-03-10T12:00:00") << "Just now";
        QTest::newRow("61 s") << at("2026-03-10T12:00:00") << at("2026-03-10T12:01:01") << "1 min ago";
        QTest::newRow("3599 s") << at("2026-03-10T12:00:00") << at("2026-03-10T12:59:59") << "59 min ago";
        QTest::newRow("2.5 h, same day") << at("2026-03-10T09:00:00") << at("2026-03-10T11:30:00") << "2 hr ago";
        QTest::newRow("22:00 to 01:00") << at("2026-03-09T22:00:00") << at("2026-03-10T01:00:00") << "Yesterday";
        QTest::newRow("23:50 to 00:10") << at("2026-03-09T23:50:00") << at("2026-03-10T00:10:00") << "20 min ago";
        QTest::newRow("3 days") << at("2026-03-07T18:00:00") << at("2026-03-10T09:00:00") << "3 days ago";
        QTest::newRow("10 days") << at("2026-02-28T18:00:00") << at("2026-03-10T09:00:00") << "Feb 28";
        QTest::newRow("last year") << at("2025-12-30T18:00:00") << at("2026-01-10T09:00:00") << "Dec 30, 2025";
        QTest::newRow("no time") << QDateTime() << at("2026-03-10T09:00:00") << "";
    }

    void relativeTimeLabels()
    {
        QFETCH(QDateTime, then);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        QCOMPARE(CodeHistoryModel::relativeTimeLabel(then, now), label);
    }

    void menuLabels_data()
    {
        // The address part has 20 characters, so the link has 80.
        const QString link = QStringLiteral("https://example.com/") + QString(60, QLatin1Char('a'));
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("lastUsed");
        QTest::addColumn<QString>("label");
        const QDateTime recent = at("2026-03-10T12:00:00");
        // A cut text keeps 30 characters, an ellipsis and the last 17. That makes 48, the same
        // length as the longest text shown whole.
        QTest::newRow("80-character link") << link << recent
                                           << "Open: " + link.left(30) + QChar(0x2026) + link.right(17) + "  ·  Just now";
        QTest::newRow("48 characters stay whole") << QString(48, QLatin1Char('x')) << recent
                                                  << "Copy: " + QString(48, QLatin1Char('x')) + "  ·  Just now";
        QTest::newRow("49 characters are cut") << QString(49, QLatin1Char('x')) << recent
                                               << "Copy: " + QString(30, QLatin1Char('x')) + QChar(0x2026)
                + QString(17, QLatin1Char('x')) + "  ·  Just now";
        // Each run of white space becomes one space and the blank at the end disappears, so the
        // label stays on one line.
        QTest::newRow("line breaks") << "first line\r\n  second\tline " << recent
                                     << "Copy: first line second line  ·  Just now";
        // Only the web link rows expect "Open"; a tel: text is offered for copying. Without a time
        // the separator is dropped too.
        QTest::newRow("no time") << "tel:+44123" << QDateTime() << "Copy: tel:+44123";
    }

    void menuLabels()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, lastUsed);
        QFETCH(QString, label);
        // The fixed current time is ten seconds after the time used in the table, hence "Just
        // now".
        QCOMPARE(CodeHistoryModel::menuLabel(text, lastUsed, at("2026-03-10T12:00:10")), label);
    }

private:
    // Owns the folder that holds m_path; replacing or destroying it deletes the folder.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_path;
};

// A core application is enough because nothing here needs a screen. The .moc include below is
// required since the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCodeHistoryModel)
#include "tst_codehistorymodel.moc"
