#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class CrossPlatformManager;
class Document;
class DocumentSaveCache;
class ExportActivity;

// Owns every open document: creates, opens and imports them, keeps the current one, closes them
// unless a save, capture finalisation or thumbnail grab still runs, and answers the close and quit
// prompts from the documents' state at the moment it is asked.
class DocumentManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString busyReason READ busyReason NOTIFY busyReasonChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Created by the shell, seen as the context property documentManager")

public:
    DocumentManager(CrossPlatformManager* platform, QObject* parent = nullptr);
    ~DocumentManager() override;

    Q_INVOKABLE Document* currentDocument() const { return m_currentDocument; }
    Q_INVOKABLE Document* getFirstDirtyDocument() const;
    Q_INVOKABLE QVariantMap closeStatus(Document* document = nullptr) const;
    Q_INVOKABLE void detachEditorDocument(Document* document);
    QList<Document*> documents() const { return m_documents; }
    bool isCaptureInProgress() const;
    bool isBusy() const;
    QString busyReason() const;
    void setExportManager(ExportActivity* exportManager);

signals:
    void isBusyChanged();
    void busyReasonChanged();
    void documentStateChanged();
    void documentCreated(Document* document);
    void documentLoaded(Document* document);
    void documentClosed(Document* document);
    void currentDocumentChanged(Document* document);
    void allDocumentsClosed();
    void documentLoadWarning(const QString& message, const QString& source);
    void documentLoadError(const QString& message, const QString& source);

public slots:
    Document* createDocument();
    void setCurrentDocument(Document* document);
    bool closeDocument(Document* document);
    bool closeCurrentDocument();
    bool isEligibleForAutoClose(Document* document) const;
    bool closeAllDocuments();
    Document* loadDocument(const QString& path);
    Document* createDocumentFromImage(const QString& path);

private:
    Document* newDocument();
    void adopt(Document* document);
    void remove(Document* document);
    // A held document destroyed without closeDocument: it is dropped as if it had been closed.
    void forgetDestroyed(Document* document);
    void emitStateChanged();
    bool isExportRunning() const;
    static bool isCapturing(const Document* document);

    CrossPlatformManager* m_platform = nullptr;
    // Shared by every document made here: a folder is looked through once a run.
    const std::shared_ptr<DocumentSaveCache> m_saveCache;
    QList<Document*> m_documents;
    Document* m_currentDocument = nullptr;
    QHash<Document*, QString> m_saveErrors;
    QPointer<ExportActivity> m_exportManager;
};
