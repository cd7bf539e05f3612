/*
 * Checks that a document's signals end up as analytics events and that a save leads on to the
 * history scan and to closing the document. CaptureFlowFixture supplies the document manager, the
 * window manager and an analytics recorder; the wiring has to be in place before createDocument(),
 * because it hooks onto the creation of a document. The save test connects its own wiring in place
 * of the fixture's, so that its recorder also writes to the log, where the order of the steps can
 * be read.
 */
#include "captureflowtestsupport.h"
#include "documentcommandstack.h"

namespace {

// Writes a line when "document_saved" is recorded, so that the log shows what came before it.
class SaveMarkingAnalytics : public RecordingAnalytics
{
public:
    void recordEvent(const QString& name, const QVariantMap& segmentation) override
    {
        // The line is written before the event is handed to the base class, so in the log it
        // stands ahead of anything that follows the recording. The base class still keeps the
        // event for events().
        if (name == QLatin1String("document_saved"))
            qDebug("document_saved recorded");
        RecordingAnalytics::recordEvent(name, segmentation);
    }
};

}

// The wiring of each new document, with real documents saved into a temporary folder, offscreen.
class TestDocumentWiring : public QObject
{
    Q_OBJECT

private:
    QString savePath(const QString& name) const { return m_config.filePath(name + QStringLiteral(".kescapture")); }

private slots:
    void initTestCase()
    {
        QVERIFY(useDocumentTestFolders(m_config));
        SettingsManager::instance()->setSaveDirectory(m_config.path());
    }

    void theStorageMapIsPassedOnUnchanged()
    {
        CaptureFlowFixture flow;
        flow.wireDocuments();
        Document* document = flow.documents.documents.createDocument();
        const QVariantMap storage{{QStringLiteral("format"), QStringLiteral("webp")},
                                  {QStringLiteral("storage_bytes"), 12345},
                                  {QStringLiteral("fallback"), true}};
        // Emitting the model's signal by hand stands in for a real capture. The event has to carry
        // the number and the bool with their types, unlike an annotation's event, where the values
        // are strings.
        emit document->captureModel()->captureStorageCompleted(storage);
        QCOMPARE(flow.events(QStringLiteral("capture_storage_completed")), QList<QVariantMap>{storage});
    }

    void anAnnotationIsReportedWithItsConstraint_data()
    {
        QTest::addColumn<bool>("constrained");
        QTest::newRow("constrained") << true;
        QTest::newRow("free") << false;
    }

    void anAnnotationIsReportedWithItsConstraint()
    {
        QFETCH(bool, constrained);
        CaptureFlowFixture flow;
        flow.wireDocuments();
        Document* document = flow.documents.documents.createDocument();
        document->commandStack()->addAnnotation(QStringLiteral("pen"),
                                                {{QStringLiteral("constrained"), constrained}}, {});
        const QList<QVariantMap> created = flow.events(QStringLiteral("annotation_created"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().value(QStringLiteral("type")), QVariant(QStringLiteral("pen")));
        // The property is left out when the constraint is off; when it is on, it is the string
        // "true" and not a bool.
        QCOMPARE(created.first().contains(QStringLiteral("constrained")), constrained);
        if (constrained)
            QCOMPARE(created.first().value(QStringLiteral("constrained")), QVariant(QStringLiteral("true")));
        for (const QVariant& value : created.first())
            QCOMPARE(value.typeId(), QMetaType::QString);
    }

    void aFailedSaveIsAnErrorAndNotASave()
    {
        CaptureFlowFixture flow;
        flow.wireDocuments();
        Document* document = flow.documents.documents.createDocument();
        QSignalSpy failed(document, &Document::documentSaveError);
        // No folder can be made under /proc, not even by root, so this save fails on Linux
        // whatever rights the test has.
        document->saveAsync(QStringLiteral("/proc/kestrelio/forbidden/x.kescapture"));
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() == 1, 10000);
        const QList<QVariantMap> errors = flow.events(QStringLiteral("error_occurred"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().value(QStringLiteral("type")), QVariant(QStringLiteral("save_failed")));
        QCOMPARE(errors.first().value(QStringLiteral("message")), failed.first().first());
        QVERIFY(!errors.first().value(QStringLiteral("message")).toString().isEmpty());
        QVERIFY(flow.events(QStringLiteral("document_saved")).isEmpty());
    }

    // Recorded before the history is scanned again; then the saved document nobody looks at closes,
    // and one shown in the editor stays.
    void aSaveIsRecordedThenListedThenClosed_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::newRow("nobody looks") << false;
        QTest::newRow("in the editor") << true;
    }

    void aSaveIsRecordedThenListedThenClosed()
    {
        QFETCH(bool, inEditor);
        CaptureFlowFixture flow;
        SaveMarkingAnalytics analytics;
        CaptureFlowServices services = flow.services();
        services.analytics = &analytics;
        // The wiring is moved into the lambda and lives as long as the connection. It is built
        // from services after the analytics pointer was exchanged.
        QObject::connect(&flow.documents.documents, &DocumentManager::documentCreated, &flow.documents.documents,
                         [wiring = DocumentWiring(services)](Document* document) { wiring.wireCreatedDocument(document); });
        // QPointer turns null when the document is deleted, which is how the close is seen further
        // down.
        QPointer<Document> document = flow.documents.documents.createDocument();
        if (inEditor) {
            flow.manager()->showDocumentInEditor(document, QRect());
            QTRY_VERIFY(flow.manager()->isDocumentOpenInEditor(document));
        }
        const QString path = savePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QSignalSpy saved(document.data(), &Document::documentSaveCompleted);
        // Drops what creating the document and opening the editor logged, so that only lines from
        // the save on can count.
        flow.documents.shell.log.lines.clear();
        document->saveAsync(path);
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() == 1, 10000);

        QStringList lines;
        for (const UiTest::LogLine& line : flow.documents.shell.log.lines)
            lines.append(line.text);
        const qsizetype recorded = lines.indexOf(QStringLiteral("document_saved recorded"));
        // indexOf() gives -1 for a missing line, and -1 would pass the order check below.
        QVERIFY(recorded >= 0);
        const auto scanned = std::find_if(lines.cbegin(), lines.cend(),
                                          [](const QString& line) { return line.contains(QStringLiteral("[CaptureHistory] scan:")); });
        QVERIFY(scanned != lines.cend());
        QVERIFY(recorded < scanned - lines.cbegin());
        const QVariantMap properties = analytics.events().last().segmentation;
        QCOMPARE(properties, (QVariantMap{{QStringLiteral("annotation_count"), QStringLiteral("0")},
                                          {QStringLiteral("frame_count"), QStringLiteral("0")}}));

        // Pending deletions are carried out first. The pointer then has to be null in the row
        // where nobody looks and still set in the other.
        ShellFixture::flushDeletes();
        QTRY_COMPARE(document.isNull(), !inEditor);
        // The line may name the document by its file's base name, such as nobody_looks, or
        // differently; either form counts, and in the editor row there must be none.
        QCOMPARE(flow.lines().contains(QStringLiteral("Auto-closing saved document: \"%1\"").arg(QFileInfo(path).completeBaseName()))
                     || flow.lines().filter(QStringLiteral("Auto-closing saved document: ")).size() == 1,
                 !inEditor);
    }

    // The geometry the editor had when it was closed for a capture is taken by the next document, even
    // one that never shows the editor.
    void theEditorGeometryIsTakenAtEveryCreation()
    {
        CaptureFlowFixture flow;
        flow.wireDocuments();
        Document* shown = flow.documents.cleanDocument(QStringLiteral("geometry"));
        flow.manager()->showDocumentInEditor(shown, QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QTRY_VERIFY(editor && editor->isVisible());
        // The empty callback is enough, since closing the editor for it is what stores the
        // geometry. Creating a document then uses it up, so the take below finds an empty
        // rectangle.
        flow.manager()->runAfterEditorClose([] {});
        flow.documents.documents.createDocument();
        QCOMPARE(flow.manager()->takeCaptureEditorGeometry(), QRect());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestDocumentWiring)
#include "tst_documentwiring.moc"
