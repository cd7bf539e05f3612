#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "document.h"
#include "documenttestsupport.h"
#include "historytestsupport.h"
#include "recordinganalytics.h"
#include "settingsmanager.h"
#include "uisurfaceformat.h"
#include "uitestsupport.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <QtQuickTest>

int qCleanupResources_annotation_fonts();
int qCleanupResources_archivo_fonts();

namespace {

// The save folder's name holds a space and the documents' names non-ASCII letters, as a user's may.
const QString kSaveFolder = QStringLiteral("saved shots");

// Saves a document through the real save path, its frames and thumbnail drawn in one colour.
bool saveDocument(const QString& path, const QColor& colour, const QSize& frameSize, int frames)
{
    CaptureModel* capture = DocumentTestSupport::makeCapture(QList<QSize>(frames, frameSize),
                                                             QRect(QPoint(0, 0), frameSize));
    const QString folder = capture->ensureTempFramesDir();
    QImage frame(frameSize, QImage::Format_RGB32);
    frame.fill(colour);
    for (int i = 0; i < frames; ++i) {
        if (!frame.save(QStringLiteral("%1/%2.png").arg(folder).arg(i)))
            return false;
    }
    Document document(capture);
    document.setThumbnailImage(frame);
    QSignalSpy completed(&document, &Document::documentSaveCompleted);
    QSignalSpy failed(&document, &Document::documentSaveError);
    document.saveAsync(path);
    return QTest::qWaitFor([&] { return completed.count() > 0 || failed.count() > 0; }, 20000) && failed.isEmpty();
}

}

// The saved documents of a private save folder, the history model and its image provider over them, and
// a second X client that takes drops, for the tests to drive.
class PreviewFolderProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool xdotoolRunning READ xdotoolRunning NOTIFY xdotoolRunningChanged)
    Q_PROPERTY(bool fontsWithdrawn READ fontsWithdrawn CONSTANT)

public:
    explicit PreviewFolderProbe(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    void prepare(SettingsManager* settings, CaptureHistoryModel* model, const QString& folder)
    {
        m_settings = settings;
        m_model = model;
        m_folder = folder;
    }

    // Set for a run whose Inter and Archivo faces are taken out of the resources before the theme loads.
    static bool fontsWithdrawn() { return qEnvironmentVariableIsSet("KESTRELIO_TEST_WITHOUT_FONTS"); }

    bool xdotoolRunning() const { return m_xdotool && m_xdotool->state() != QProcess::NotRunning; }

    Q_INVOKABLE QString documentPath(const QString& name) const { return QDir(m_folder).filePath(name); }

    // The row of the document in the model, -1 while it is not listed.
    Q_INVOKABLE int rowOf(const QString& path) const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->index(row).data(CaptureHistoryModel::PathRole).toString() == path)
                return row;
        }
        return -1;
    }

    Q_INVOKABLE QVariant roleOf(const QString& path, CaptureHistoryModel::Roles role) const
    {
        const int row = rowOf(path);
        return row < 0 ? QVariant() : m_model->index(row).data(role);
    }

    // Saves the document again with frames and thumbnail of another colour.
    Q_INVOKABLE bool resave(const QString& path, const QColor& colour)
    {
        return saveDocument(path, colour, QSize(480, 320), 1);
    }

    // A change of save folder and back: two new listings, each raising the scan generation.
    Q_INVOKABLE bool relist()
    {
        const int generation = m_model->scanGeneration();
        m_settings->setSaveDirectory(m_other.path());
        m_settings->setSaveDirectory(m_folder);
        return QTest::qWaitFor([&] { return m_model->scanGeneration() > generation && !m_model->isScanning(); },
                               10000);
    }

    // A drop target of another process at the rectangle; true once it is shown.
    Q_INVOKABLE bool startDropTarget(int x, int y, int width, int height)
    {
        m_received = std::make_unique<QTemporaryDir>();
        m_target = std::make_unique<QProcess>();
        m_target->start(QStringLiteral(X11_DROP_TARGET), {m_received->path(), QString::number(x), QString::number(y),
                                                            QString::number(width), QString::number(height)});
        return m_target->waitForStarted() && QTest::qWaitFor([&] { return m_target->canReadLine(); }, 10000)
            && m_target->readLine().trimmed() == "ready";
    }

    Q_INVOKABLE void stopDropTarget()
    {
        if (!m_target)
            return;
        m_target->kill();
        m_target->waitForFinished();
        m_target.reset();
    }

    // The URI list of the last drop on the target, empty without one.
    Q_INVOKABLE QString droppedUris() const
    {
        QFile file(QDir(m_received->path()).filePath(QStringLiteral("text_uri-list")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // The item's name as assistive technology reads it.
    Q_INVOKABLE QString accessibleName(QQuickItem* item) const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    Q_INVOKABLE bool isStaticText(QQuickItem* item) const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        return accessible && accessible->role() == QAccessible::StaticText;
    }

    // The address as it travels, every escape kept.
    Q_INVOKABLE QString encoded(const QUrl& url) const { return QString::fromLatin1(url.toEncoded()); }

    Q_INVOKABLE QString fileUrl(const QString& path) const { return QUrl::fromLocalFile(path).toString(); }

    // Runs xdotool without blocking: a native drag turns its own event loop meanwhile.
    Q_INVOKABLE void xdotool(const QStringList& arguments)
    {
        m_xdotool = std::make_unique<QProcess>();
        connect(m_xdotool.get(), &QProcess::stateChanged, this, &PreviewFolderProbe::xdotoolRunningChanged);
        m_xdotool->start(QStringLiteral("xdotool"), arguments);
        m_xdotool->waitForStarted();
    }

signals:
    void xdotoolRunningChanged();

private:
    SettingsManager* m_settings = nullptr;
    CaptureHistoryModel* m_model = nullptr;
    QString m_folder;
    QTemporaryDir m_other;
    std::unique_ptr<QTemporaryDir> m_received;
    std::unique_ptr<QProcess> m_target;
    std::unique_ptr<QProcess> m_xdotool;
};

// Private user folders, a save folder of real documents listed by the history model, its image provider,
// a recording analytics service and the probe.
class Setup : public QObject
{
    Q_OBJECT

public:
    // Before the application object exists.
    Setup() { HistoryTest::usePrivateUserFolders(m_root); }

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
        applyUiSurfaceFormat();
        if (PreviewFolderProbe::fontsWithdrawn()) {
            qCleanupResources_annotation_fonts();
            qCleanupResources_archivo_fonts();
        }
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        const QString folder = m_root.filePath(kSaveFolder);
        if (!QDir().mkpath(folder) || !writeDocuments(folder))
            qFatal("Cannot write the test documents");
        m_settings = std::make_unique<SettingsManager>();
        m_settings->setSaveDirectory(folder);
        m_model = std::make_unique<CaptureHistoryModel>(m_settings.get());
        if (!HistoryTest::waitForListing(*m_model))
            qFatal("The save folder was not listed");
        m_probe.prepare(m_settings.get(), m_model.get(), folder);

        auto* provider = new CaptureHistoryImageProvider;
        connect(provider, &CaptureHistoryImageProvider::sourceMissing, m_model.get(),
                &CaptureHistoryModel::noteSourceMissing, Qt::QueuedConnection);
        engine->addImageProvider(QStringLiteral("capturehistory"), provider);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("captureHistoryModel"), m_model.get());
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

    void cleanupTestCase() { m_probe.stopDropTarget(); }

private:
    static bool writeDocuments(const QString& folder)
    {
        const QDir dir(folder);
        HistoryTest::Document withoutThumbnail;
        withoutThumbnail.withThumbnail = false;
        // A wide red capture of two frames, whose thumbnail is letterboxed in a card, and a green one.
        return saveDocument(dir.filePath(QStringLiteral("wide.kescapture")), QColor(200, 30, 30), QSize(1200, 400), 2)
            && saveDocument(dir.filePath(QStringLiteral("grün ä.kescapture")), QColor(30, 160, 60), QSize(480, 320), 1)
            && HistoryTest::writeDocument(dir.filePath(QStringLiteral("no thumbnail.kescapture")), withoutThumbnail)
            && HistoryTest::writeFile(dir.filePath(QStringLiteral("damaged.kescapture")), "not a zip archive");
    }

    QTemporaryDir m_root;
    std::unique_ptr<SettingsManager> m_settings;
    std::unique_ptr<CaptureHistoryModel> m_model;
    RecordingAnalytics m_analytics;
    PreviewFolderProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(previewfolder, Setup)
#include "tst_previewfolder.moc"
