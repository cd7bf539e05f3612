#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Document;

// What the document side needs of the export service: the document whose canvas it renders and
// whether a render runs. The export library's manager derives from it.
class ExportActivity : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)

public:
    using QObject::QObject;

    void setActiveDocument(Document* document);
    Document* activeDocument() const;
    bool isExporting() const { return m_isExporting; }
    // Raised while a render runs, so the editor hides its decorations.
    void setExporting(bool exporting);

signals:
    void isExportingChanged();

private:
    QPointer<Document> m_activeDocument;
    bool m_isExporting = false;
};
