#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Document;

// Copies annotations of its document to the system clipboard in the program's own format and pastes
// such content back as new annotations: new identifiers, duplicated media assets, shifted by 40 units
// right and down, recorded as one undo step that also selects them.
class AnnotationClipboardManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AnnotationClipboardManager is created internally as part of Document")

public:
    static constexpr char kMimeType[] = "application/x-kestrelio-annotations";
    // How far a paste moves the copies from the originals, in document units on each axis.
    static constexpr double kPasteOffset = 40.0;

    AnnotationClipboardManager(Document* document, QObject* parent = nullptr);

    Q_INVOKABLE void copyAnnotations(const QList<QString>& annotationIds);
    Q_INVOKABLE bool hasClipboardAnnotations() const;
    Q_INVOKABLE QList<QString> pasteAnnotations(const QList<QString>& oldSelectionIds);
    Q_INVOKABLE QList<QString> pasteAnnotations();

signals:
    void annotationsCopied(int count);
    void annotationsPasted(const QList<QString>& ids);
    // A complete sentence for the user.
    void pasteError(const QString& reason);

private:
    QList<QString> failPaste(const QString& logLine, bool isError, const QString& reason);
    QString pastedAssetId(const QString& type, const QCborMap& entry);

    QPointer<Document> m_document;
};
