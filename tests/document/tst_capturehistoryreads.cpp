/*
 * Checks how CaptureHistoryModel reads capture documents from a save directory and hands out their
 * frame counts, menu icons, load errors and extracted pictures. Each test writes documents with
 * writeFixture or writeDocument, builds a model on the shared settings, waits for the listing and
 * only then attaches its signal spies. Asking for a role returns a default value and starts a
 * read, and the result arrives later through dataChanged, so the tests ask, wait for the signal
 * and ask again. Extraction to a temporary file is tested both as a direct call and as a request
 * answered by a signal. The fixtures live in a temporary directory that init() creates and
 * cleanup() removes around each test and data row.
 */
#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "historytestsupport.h"
#include "settingsmanager.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QUrl>
#include <QtEndian>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace HistoryTest;

namespace {

// LoadErrorRole is compared with these texts as a whole, so rewording a message in the model needs
// the same change here.
const QString kArchiveUnreadable = QStringLiteral(
    "This capture's archive could not be read. The file may be damaged or inaccessible. Your capture has not been changed.");
const QString kManifestDamaged =
    QStringLiteral("This capture's manifest is missing or damaged. Your capture has not been changed.");
// The 1.2 comes from the manifest that the NewerReader fixture builds with manifestMap(1, 2), and
// the 1.1 from the model, so raising the supported version means changing this text and that
// fixture together.
const QString kNewerReader = QStringLiteral("Update Kestrelio to open this capture. It was saved in a newer file format "
                                            "(1.2; this version supports 1.1). Your capture has not been changed.");

// Kinds of document on disk, each differing from Valid in one respect, so that a failing data row
// points at one cause. NotAZip is the exception: it is plain text and has no document structure at
// all.
enum class Fixture { Valid, NoFrameMetadata, NoThumbnail, NewerReader, NoManifest, NotAZip };

// Starts from a default Document, changes the one part the fixture is about and writes the result
// to path, replacing what a test wrote there earlier. The thumbnail matters only to fixtures that
// store one: NoThumbnail switches it off and NotAZip never gets that far. Returns false when
// writing fails, so callers wrap it in QVERIFY.
bool writeFixture(const QString& path, Fixture fixture, const QImage& thumbnail = filled(320, 180))
{
    Document document;
    document.thumbnail = jpeg(thumbnail);
    switch (fixture) {
    case Fixture::Valid:
        break;
    case Fixture::NoFrameMetadata:
        document.withFrameMetadata = false;
        break;
    case Fixture::NoThumbnail:
        document.withThumbnail = false;
        break;
    case Fixture::NewerReader:
        // Only the version in the manifest is raised; frames and thumbnail stay in the document.
        // That is why frameCount() still expects 2 frames here while the load error is set.
        document.manifest = manifestMap(1, 2).toCborValue().toCbor();
        break;
    case Fixture::NoManifest:
        document.manifest = QByteArray();
        break;
    case Fixture::NotAZip:
        return writeFile(path, "this is not a zip archive");
    }
    return writeDocument(path, document);
}

// A recorded dataChanged holds the top left index, the bottom right index and the roles, in that
// order, so the roles are argument 2. Passing a record of another signal would break this.
QList<int> rolesOf(const QList<QVariant>& dataChanged)
{
    return dataChanged.at(2).value<QList<int>>();
}

// Counts the notifications whose role list equals roles exactly, order included. A frame count
// notification is therefore not counted as an icon one, which lets a test wait for one kind of
// read while others may be running.
int countWithRoles(const QSignalSpy& spy, const QList<int>& roles)
{
    return int(std::count_if(spy.cbegin(), spy.cend(), [&roles](const QList<QVariant>& args) { return rolesOf(args) == roles; }));
}

// The roles announced together when an icon read completes. They are plain numbers, so renumbering
// the model's roles breaks the tests that count with this list, and so does announcing the same
// roles in another order or one more with them.
const QList<int> kIconRoles = {262, 263, 264};

// Encodes in memory, so that a picture in another format can be stored in the document's thumbnail
// entry, where a JPEG is expected.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}

class tst_CaptureHistoryReads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameCount_data();
    void frameCount();
    void menuIconAndLoadError_data();
    void menuIconAndLoadError();
    void menuIconSize_data();
    void menuIconSize();
    void picturesAreReadAsBoundedJpegOnly_data();
    void picturesAreReadAsBoundedJpegOnly();
    void oneReadPerPathAtATime();
    void changedDocumentIsReadAgain();
    void readOfAReplacedVersionIsDiscarded();
    void temporaryNames();
    void extractionIsCachedPerModificationTime();
    void extractionConvertsToSRgb_data();
    void extractionConvertsToSRgb();
    void asyncExtractionAnswers();
    void asyncExtractionForADeletedRow();
    void overlappingExtractionsWriteTheFileOnce();
    void captureImageAtItsOwnPixels_data();
    void captureImageAtItsOwnPixels();

private:
    // Puts the file inside the directory the settings point to, which is what makes the model list
    // it.
    QString documentPath(const QString& name) const { return m_saves.filePath(name); }
    QModelIndex rowOf(const CaptureHistoryModel& model, const QString& path) const;
    // A valid document last changed a while ago, so that saving it again gives it a new time.
    QString writeOlderDocument() const;

    // Owns the directory tree on disk. Files that tests extract by path go directly into it,
    // beside the saves directory and not inside, so they do not mix with the listed documents.
    std::unique_ptr<QTemporaryDir> m_root;
    QDir m_saves;
    std::unique_ptr<SettingsManager> m_settings;
};

// Qt Test runs this before every test function and every data row, so each starts with an empty
// saves directory. The save directory must be set before a test builds its model, since the model
// gets its folder from these settings.
void tst_CaptureHistoryReads::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("saves"))));
    m_saves = QDir(m_root->filePath(QStringLiteral("saves")));
    m_settings = std::make_unique<SettingsManager>();
    m_settings->setSaveDirectory(m_saves.path());
}

// The settings go first, while the directory they point to still exists; destroying the
// QTemporaryDir then deletes it with its contents.
void tst_CaptureHistoryReads::cleanup()
{
    m_settings.reset();
    m_root.reset();
}

// Finds a document by its path, for tests with several documents that should not depend on the
// sort order. A path that is not listed gives an invalid index, whose row() is -1.
QModelIndex tst_CaptureHistoryReads::rowOf(const CaptureHistoryModel& model, const QString& path) const
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row).data(CaptureHistoryModel::PathRole).toString() == path)
            return model.index(row);
    }
    return {};
}

// The time is set 100 seconds back so that a later save or setModified() to the current time is a
// clear change, even where file times are coarse. Returns an empty path on failure, which callers
// must check.
QString tst_CaptureHistoryReads::writeOlderDocument() const
{
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    if (!writeFixture(path, Fixture::Valid) || !setModified(path, QDateTime::currentDateTime().addSecs(-100)))
        return {};
    return path;
}

void tst_CaptureHistoryReads::frameCount_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<int>("frames");
    QTest::newRow("valid") << Fixture::Valid << 2;
    QTest::newRow("no frame metadata") << Fixture::NoFrameMetadata << 0;
    // The frame count does not depend on the version check: a document too new to open still
    // reports its 2 frames.
    QTest::newRow("newer version still counts") << Fixture::NewerReader << 2;
    QTest::newRow("not a zip") << Fixture::NotAZip << 0;
}

void tst_CaptureHistoryReads::frameCount()
{
    QFETCH(Fixture, fixture);
    QFETCH(int, frames);
    QVERIFY(writeFixture(documentPath(QStringLiteral("doc.kescapture")), fixture));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Nothing is read yet, so the first answer is 0 and the question itself starts the read.
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FrameCountRole).toInt(), 0);
    // Waiting for the signal matters here: two of the data rows end with 0 frames, the same value
    // as before the read, so the value alone could not show that the read had finished.
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(rolesOf(changed.first()), QList<int>{CaptureHistoryModel::FrameCountRole});
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FrameCountRole).toInt(), frames);
    // Cached, also when the read failed: asking again reads nothing.
    QTest::qWait(50);
    QCOMPARE(changed.size(), 1);
}

void tst_CaptureHistoryReads::menuIconAndLoadError_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("loadError");
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("valid") << Fixture::Valid << true << QString() << true;
    QTest::newRow("no frame metadata") << Fixture::NoFrameMetadata << true << QString() << true;
    // A missing thumbnail is no error: the document stays readable with an empty load error and
    // merely has no icon. The rows below are the reverse, unreadable with a message and without an
    // icon.
    QTest::newRow("no thumbnail") << Fixture::NoThumbnail << true << QString() << false;
    QTest::newRow("newer reader") << Fixture::NewerReader << false << kNewerReader << false;
    QTest::newRow("no manifest") << Fixture::NoManifest << false << kManifestDamaged << false;
    QTest::newRow("not a zip") << Fixture::NotAZip << false << kArchiveUnreadable << false;
}

void tst_CaptureHistoryReads::menuIconAndLoadError()
{
    QFETCH(Fixture, fixture);
    QFETCH(bool, readable);
    QFETCH(QString, loadError);
    QFETCH(bool, hasIcon);
    QVERIFY(writeFixture(documentPath(QStringLiteral("doc.kescapture")), fixture));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Until the read is done even a valid document reports false. Asking for this one role is
    // enough to start the read that delivers readability, load error and icon in one notification.
    QCOMPARE(model.index(0).data(CaptureHistoryModel::ReadableRole).toBool(), false);
    QTRY_COMPARE(countWithRoles(changed, kIconRoles), 1);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::ReadableRole).toBool(), readable);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::LoadErrorRole).toString(), loadError);
    const QUrl icon = model.index(0).data(CaptureHistoryModel::ThumbnailRole).toUrl();
    QCOMPARE(!icon.isEmpty(), hasIcon);
    // The URL has to lead to a local file that decodes, not just be set.
    if (hasIcon)
        QVERIFY(!QImage(icon.toLocalFile()).isNull());
    // The queries above came after the result. Had one of them started another read, its
    // notification would arrive during this wait and raise the count to 2.
    QTest::qWait(50);
    QCOMPARE(countWithRoles(changed, kIconRoles), 1);
}

// The icon fits within 64 x 64 with its ratio kept: 1920 x 1080 is scaled by 64/1920, which gives
// 64 x 36. Pictures already smaller are not enlarged. For 1000 x 1 the scaled height would be
// 0.064, so it is held at 1 pixel, because an image with no height could not be saved.
void tst_CaptureHistoryReads::menuIconSize_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("icon");
    QTest::newRow("full HD") << QSize(1920, 1080) << QSize(64, 36);
    QTest::newRow("small stays") << QSize(40, 30) << QSize(40, 30);
    QTest::newRow("thin keeps a pixel") << QSize(1000, 1) << QSize(64, 1);
    QTest::newRow("portrait") << QSize(300, 600) << QSize(32, 64);
}

void tst_CaptureHistoryReads::menuIconSize()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, icon);
    const QString document = documentPath(QStringLiteral("doc.kescapture"));
    QVERIFY(writeFixture(document, Fixture::Valid, filled(stored.width(), stored.height())));
    const QString out = m_root->filePath(QStringLiteral("icon.jpg"));
    // Starts with text in it to prove that a successful extraction clears the error instead of
    // leaving the caller's old value.
    QString error = QStringLiteral("stale");
    QVERIFY(CaptureHistoryModel::extractMenuIcon(document, out, &error));
    QCOMPARE(error, QString());
    QCOMPARE(QImageReader(out).format(), QByteArray("jpeg"));
    QCOMPARE(QImage(out).size(), icon);
}

// The history reads a document's stored picture as the thumbnailer does: a JPEG within the decoder's
// bounds, or no picture (another format stored under the name, a JPEG declaring a giant size).
void tst_CaptureHistoryReads::picturesAreReadAsBoundedJpegOnly_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("read");
    const QImage image = filled(320, 180);
    QTest::newRow("jpeg") << jpeg(image) << true;
    QTest::newRow("png under the name") << encoded(image, "png") << false;
    QTest::newRow("tiff under the name") << encoded(image, "tiff") << false;
    QByteArray giant = jpeg(image);
    // Finds the JPEG frame header, whose marker is FF C0 in a baseline file. After the marker come
    // two bytes of length and one of precision, so the height is at offset 5 and the width at
    // offset 7, both big-endian. The check matters because indexOf gives -1 when there is no such
    // marker, and the writes below would then hit unrelated bytes.
    const qsizetype frame = giant.indexOf(QByteArray("\xff\xc0", 2));
    QVERIFY(frame > 0);
    qToBigEndian(quint16(16000), giant.data() + frame + 5);
    qToBigEndian(quint16(16000), giant.data() + frame + 7);
    // Only the declared size was changed; the compressed data still belongs to 320 x 180. The
    // picture must be refused for what its header claims.
    QTest::newRow("jpeg declaring 16000x16000") << giant << false;
}

void tst_CaptureHistoryReads::picturesAreReadAsBoundedJpegOnly()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, read);
    Document document;
    document.thumbnail = picture;
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    QVERIFY(writeDocument(path, document));
    CaptureHistoryImageProvider provider;
    QSize size;
    // The provider takes the document's path percent-encoded as the image id. The 320 x 180
    // picture fitted into 256 x 256 becomes 256 x 144, as 180 * 256 / 320 = 144.
    const QImage thumbnail = provider.requestImage(QString::fromLatin1(QUrl::toPercentEncoding(path)), &size, QSize(256, 256));
    QCOMPARE(!thumbnail.isNull(), read);
    if (read)
        QCOMPARE(thumbnail.size(), QSize(256, 144));
    QString error;
    // The menu icon must come to the same verdict as the provider, so that a document does not
    // have a picture in one place and none in the other.
    QCOMPARE(CaptureHistoryModel::extractMenuIcon(path, m_root->filePath(QStringLiteral("icon.jpg")), &error), read);
}

void tst_CaptureHistoryReads::oneReadPerPathAtATime()
{
    QVERIFY(writeFixture(documentPath(QStringLiteral("doc.kescapture")), Fixture::Valid));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const QModelIndex row = model.index(0);
    // All four questions come before the event loop runs, so the first read cannot have been
    // delivered yet. They must share it, although they ask for three different roles, and a second
    // read would show up as a second notification.
    row.data(CaptureHistoryModel::ThumbnailRole);
    row.data(CaptureHistoryModel::ThumbnailRole);
    row.data(CaptureHistoryModel::ReadableRole);
    row.data(CaptureHistoryModel::LoadErrorRole);
    QTRY_COMPARE(countWithRoles(changed, kIconRoles), 1);
    QTest::qWait(100);
    QCOMPARE(countWithRoles(changed, kIconRoles), 1);
}

void tst_CaptureHistoryReads::changedDocumentIsReadAgain()
{
    const QString path = writeOlderDocument();
    QVERIFY(!path.isEmpty());
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.index(0).data(CaptureHistoryModel::ThumbnailRole);
    model.index(0).data(CaptureHistoryModel::FrameCountRole);
    // One notification for the icon read and one for the frame count, which are separate reads.
    QTRY_COMPARE(changed.size(), 2);
    const QString firstIcon = model.index(0).data(CaptureHistoryModel::ThumbnailRole).toUrl().toLocalFile();
    QVERIFY(QFileInfo::exists(firstIcon));

    // The new content gives another result than the first, an error instead of an icon, so old
    // values could not pass for new ones.
    QVERIFY(writeFixture(path, Fixture::NewerReader));
    model.refresh();
    // The row itself changes, then each of the new version's reads comes in.
    QCOMPARE(changed.size(), 3);
    // Both roles are back to their defaults and do not show the old version's values. These two
    // questions also start the new reads, which bring the total from 3 to 5.
    QCOMPARE(model.index(0).data(CaptureHistoryModel::LoadErrorRole).toString(), QString());
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FrameCountRole).toInt(), 0);
    QTRY_COMPARE(changed.size(), 5);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::LoadErrorRole).toString(), kNewerReader);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FrameCountRole).toInt(), 2);
    // The icon of the old version goes when the new version's result is stored.
    QVERIFY(!QFileInfo::exists(firstIcon));
}

void tst_CaptureHistoryReads::readOfAReplacedVersionIsDiscarded()
{
    const QString path = writeOlderDocument();
    QVERIFY(!path.isEmpty());
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Starts a read of the old version. No event loop runs between here and refresh(), so its
    // result cannot be delivered before the row has changed.
    model.index(0).data(CaptureHistoryModel::ThumbnailRole);

    // The completion runs from the event loop, so it finds the row already re-listed with a new time.
    QVERIFY(setModified(path, QDateTime::currentDateTime()));
    model.refresh();
    // The outdated read still announces the icon roles once, which is what makes views ask again,
    // but its icon must not be kept.
    QTRY_COMPARE(countWithRoles(changed, kIconRoles), 1);
    // The extraction is called only to learn the temporary folder; the file it writes there has no
    // -menu ending and so does not match the filter.
    QCOMPARE(QDir(QFileInfo(model.extractThumbnailToTemp(0)).path()).entryList({QStringLiteral("*-menu.jpg")}), QStringList());

    // The views ask again and get the new version's icon.
    model.index(0).data(CaptureHistoryModel::ThumbnailRole);
    QTRY_COMPARE(countWithRoles(changed, kIconRoles), 2);
    QVERIFY(!model.index(0).data(CaptureHistoryModel::ThumbnailRole).toUrl().isEmpty());
}

void tst_CaptureHistoryReads::temporaryNames()
{
    const QString path = documentPath(QStringLiteral("Shot 1.kescapture"));
    QVERIFY(writeFixture(path, Fixture::Valid));
    // A modification time of 5 ms after the epoch makes that part of the expected names a plain 5.
    QVERIFY(setModified(path, QDateTime::fromMSecsSinceEpoch(5)));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The names are built from the document's base name, the first 16 hex digits of the SHA-1 of
    // its full path and the modification time in milliseconds. The path digest keeps documents of
    // the same name in different folders apart, and the time keeps versions of one document apart.
    // The menu icon adds -menu, so both pictures can lie in the same folder.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString thumbnail = model.extractThumbnailToTemp(0);
    QCOMPARE(QFileInfo(thumbnail).fileName(), QStringLiteral("Shot 1-%1-5.jpg").arg(digest));
    model.index(0).data(CaptureHistoryModel::ThumbnailRole);
    QTRY_COMPARE(changed.size(), 1);
    const QString icon = model.index(0).data(CaptureHistoryModel::ThumbnailRole).toUrl().toLocalFile();
    QCOMPARE(QFileInfo(icon).fileName(), QStringLiteral("Shot 1-%1-5-menu.jpg").arg(digest));
    QCOMPARE(QFileInfo(icon).path(), QFileInfo(thumbnail).path());
}

void tst_CaptureHistoryReads::extractionIsCachedPerModificationTime()
{
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    const QByteArray stored = jpeg(filled(200, 100));
    Document document;
    document.thumbnail = stored;
    QVERIFY(writeDocument(path, document));
    QVERIFY(setModified(path, QDateTime::currentDateTime().addSecs(-100)));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    FileEventRecorder events(m_saves.path());

    const QString first = model.extractThumbnailToTemp(0);
    QVERIFY(!first.isEmpty());
    // How often one extraction opens the document is left open; what counts is that the second
    // call adds no further opens.
    const int opensForOneExtraction = int(events.opened().size());
    QVERIFY(opensForOneExtraction > 0);
    QCOMPARE(model.extractThumbnailToTemp(0), first);
    QCOMPARE(events.opened().size(), opensForOneExtraction);
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The stored JPEG is handed out byte for byte and not encoded again.
    QCOMPARE(file.readAll(), stored);

    // A new modification time is a new file; the old one is removed.
    QVERIFY(setModified(path, QDateTime::currentDateTime()));
    // There is no refresh() before this call, so the extraction has to notice the new time by
    // itself.
    const QString second = model.extractThumbnailToTemp(0);
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    QVERIFY(!QFileInfo::exists(first));

    // The model has one row, so -1 and 1 lie just outside on either side and give an empty path.
    QCOMPARE(model.extractThumbnailToTemp(-1), QString());
    QCOMPARE(model.extractThumbnailToTemp(1), QString());
}

// Only a picture tagged with another colour space is converted and encoded again. One in sRGB or
// without a tag must come out with its bytes unchanged, hence false in the rewritten column.
void tst_CaptureHistoryReads::extractionConvertsToSRgb_data()
{
    QTest::addColumn<QColorSpace>("colorSpace");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("Display P3") << QColorSpace(QColorSpace::DisplayP3) << true;
    QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb) << false;
    QTest::newRow("none") << QColorSpace() << false;
}

void tst_CaptureHistoryReads::extractionConvertsToSRgb()
{
    QFETCH(QColorSpace, colorSpace);
    QFETCH(bool, rewritten);
    QImage image = filled(120, 80, QColor(255, 0, 0));
    if (colorSpace.isValid())
        image.setColorSpace(colorSpace);
    Document document;
    document.thumbnail = jpeg(image);
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    QVERIFY(writeDocument(path, document));

    const QString out = m_root->filePath(QStringLiteral("full.jpg"));
    QVERIFY(CaptureHistoryModel::extractThumbnailFile(path, out));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll() != document.thumbnail, rewritten);
    const QImage extracted(out);
    if (rewritten)
        QCOMPARE(extracted.colorSpace(), QColorSpace(QColorSpace::SRgb));

    const QString icon = m_root->filePath(QStringLiteral("icon.jpg"));
    QString error;
    QVERIFY(CaptureHistoryModel::extractMenuIcon(path, icon, &error));
    const QColorSpace iconSpace = QImage(icon).colorSpace();
    // An icon may carry no colour space at all, but if it has one it must be sRGB.
    QVERIFY(!iconSpace.isValid() || iconSpace == QColorSpace(QColorSpace::SRgb));
}

void tst_CaptureHistoryReads::asyncExtractionAnswers()
{
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    QVERIFY(writeFixture(path, Fixture::Valid));
    const QString gone = documentPath(QStringLiteral("gone.kescapture"));
    QVERIFY(writeFixture(gone, Fixture::Valid));
    // The older time puts this document below the other one, so doc.kescapture is row 0 and this
    // is row 1 in the calls below.
    QVERIFY(setModified(gone, QDateTime::currentDateTime().addSecs(-100)));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy answers(&model, &CaptureHistoryModel::thumbnailExtracted);
    const QVariantMap context{{QStringLiteral("action"), QStringLiteral("copy")}, {QStringLiteral("id"), 7}};

    // There is no row 5. The answer arrives before the call returns, with an empty path, so a
    // caller must be ready for its handler to run inside the call. The context comes back
    // unchanged and tells the caller which request was answered.
    model.extractThumbnailToTempAsync(5, context);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.takeFirst(), (QList<QVariant>{5, context, QString()}));

    model.extractThumbnailToTempAsync(0, context);
    // No answer yet: a first extraction is answered only once the event loop runs.
    QCOMPARE(answers.size(), 0);
    QTRY_COMPARE(answers.size(), 1);
    const QList<QVariant> answer = answers.takeFirst();
    QCOMPARE(answer.at(0).toInt(), 0);
    QCOMPARE(answer.at(1).toMap(), context);
    const QString file = answer.at(2).toString();
    QVERIFY(!QImage(file).isNull());

    // Extracted already: answered before the call returns, with the same file.
    model.extractThumbnailToTempAsync(0, context);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.takeFirst().at(2).toString(), file);
    QCOMPARE(model.extractThumbnailToTemp(0), file);

    // A document that disappeared answers at once and makes the history rescan.
    QVERIFY(QFile::remove(gone));
    model.extractThumbnailToTempAsync(1, context);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.takeFirst(), (QList<QVariant>{1, context, QString()}));
    QTRY_COMPARE(model.count(), 1);
}

void tst_CaptureHistoryReads::asyncExtractionForADeletedRow()
{
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    QVERIFY(writeFixture(path, Fixture::Valid));
    const QString keep = documentPath(QStringLiteral("keep.kescapture"));
    QVERIFY(writeFixture(keep, Fixture::Valid));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    // Gives the temporary folder and leaves exactly one file in it, which the last check relies
    // on.
    const QString folder = QFileInfo(model.extractThumbnailToTemp(rowOf(model, keep).row())).path();
    QSignalSpy answers(&model, &CaptureHistoryModel::thumbnailExtracted);

    model.extractThumbnailToTempAsync(rowOf(model, path).row(), {{QStringLiteral("n"), 1}});
    // The request is already under way when its document disappears and refresh() drops the row.
    QVERIFY(QFile::remove(path));
    model.refresh();
    QTRY_COMPARE(answers.size(), 1);
    // The request is still answered once, with row -1 because the row is gone, its own context and
    // no file.
    QCOMPARE(answers.first(), (QList<QVariant>{-1, QVariantMap{{QStringLiteral("n"), 1}}, QString()}));
    // Only the file of keep.kescapture remains; nothing extracted from the removed document may
    // stay behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

void tst_CaptureHistoryReads::overlappingExtractionsWriteTheFileOnce()
{
    const QString path = documentPath(QStringLiteral("doc.kescapture"));
    // A large picture takes longer to extract, which gives the requests below time to overlap.
    QVERIFY(writeFixture(path, Fixture::Valid, filled(2048, 1152)));
    QVERIFY(writeFixture(documentPath(QStringLiteral("other.kescapture")), Fixture::Valid));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const int row = rowOf(model, path).row();
    // With two documents, 1 - row is the other one. Extracting it first reveals the temporary
    // folder, so that the recorder can watch it before the file under test is written.
    const QString folder = QFileInfo(model.extractThumbnailToTemp(1 - row)).path();
    FileEventRecorder events(folder);
    QSignalSpy answers(&model, &CaptureHistoryModel::thumbnailExtracted);

    model.extractThumbnailToTempAsync(row, {{QStringLiteral("request"), 1}});
    model.extractThumbnailToTempAsync(row, {{QStringLiteral("request"), 2}});
    // A direct call while two requests are pending. It must return the same file that both
    // requests then report, in the order they were made, and the recorder must see that file
    // written only once.
    const QString file = model.extractThumbnailToTemp(row);
    QVERIFY(!file.isEmpty());
    QTRY_COMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0).at(1).toMap().value(QStringLiteral("request")).toInt(), 1);
    QCOMPARE(answers.at(1).at(1).toMap().value(QStringLiteral("request")).toInt(), 2);
    QCOMPARE(answers.at(0).at(2).toString(), file);
    QCOMPARE(answers.at(1).at(2).toString(), file);
    QCOMPARE(events.written().filter(QFileInfo(file).fileName()).size(), 1);
    QCOMPARE(QImage(file).size(), QSize(2048, 1152));
}

// The two functions defined after this line are still run, because the class declares them as
// private slots.
HISTORY_TEST_MAIN(tst_CaptureHistoryReads)
#include "tst_capturehistoryreads.moc"

// The capture's own pixels, as a PNG: the selection of its frame at the screen's ratio, never the
// thumbnail's 2048 px bound; the thumbnail only where the editor alone draws the document.
void tst_CaptureHistoryReads::captureImageAtItsOwnPixels_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("annotations");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<QColor>("colour");
    const QColor frameColour(200, 40, 60);
    // The test sets no thumbnail of its own, so this has to match the picture a default Document
    // stores. The two colours show which source the extracted image came from.
    const QColor thumbnailColour(40, 120, 200);
    QTest::newRow("a tall scrolling capture") << QSize(715, 6450) << QRect(0, 0, 715, 6450) << 1.0 << 0
                                              << QSize(715, 6450) << frameColour;
    // The selection is in logical units and the frame in pixels: 400 x 300 at a ratio of 2 gives
    // 800 x 600 pixels.
    QTest::newRow("a selection at twice the ratio") << QSize(1600, 1000) << QRect(100, 50, 400, 300) << 2.0 << 0
                                                    << QSize(800, 600) << frameColour;
    // With an annotation the frame alone would lack what was drawn on it, so the thumbnail is
    // expected, at its own 320 x 180.
    QTest::newRow("an annotated document") << QSize(3000, 400) << QRect(0, 0, 3000, 400) << 1.0 << 1
                                           << QSize(320, 180) << thumbnailColour;
    QTest::newRow("frames that do not decode") << QSize() << QRect() << 1.0 << 0 << QSize(320, 180)
                                               << thumbnailColour;
}

void tst_CaptureHistoryReads::captureImageAtItsOwnPixels()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, selection);
    QFETCH(double, ratio);
    QFETCH(int, annotations);
    QFETCH(QSize, expected);
    QFETCH(QColor, colour);
    Document document;
    // An invalid size leaves the helper's default frame data in place, which is the row for frames
    // that do not decode. The colour must stay equal to frameColour in the data function.
    if (frame.isValid())
        document.frameImage = filled(frame.width(), frame.height(), QColor(200, 40, 60));
    document.selection = selection;
    document.devicePixelRatio = ratio;
    document.annotations = annotations;
    QVERIFY(writeDocument(documentPath(QStringLiteral("doc.kescapture")), document));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy answers(&model, &CaptureHistoryModel::captureImageExtracted);
    QSignalSpy thumbnails(&model, &CaptureHistoryModel::thumbnailExtracted);

    model.extractCaptureImageToTempAsync(0, {{QStringLiteral("action"), QStringLiteral("copy")}});
    QCOMPARE(answers.size(), 0);
    QTRY_COMPARE(answers.size(), 1);
    // The capture image has its own signal; even when the thumbnail is used instead,
    // thumbnailExtracted stays silent.
    QCOMPARE(thumbnails.size(), 0);
    const QString file = answers.first().at(2).toString();
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), expected);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // The thumbnail went through lossy JPEG, so its colour may be slightly off. The two possible
    // colours differ by 160 in red and 140 in blue, so a tolerance of 8 cannot confuse them.
    QVERIFY2(qAbs(centre.red() - colour.red()) < 8 && qAbs(centre.blue() - colour.blue()) < 8,
             qPrintable(centre.name()));
}
