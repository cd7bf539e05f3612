#pragma once

#include <QObject>
#include <QPointer>

class Document;

// The export operations' shared state: the document whose canvas they grab and whether one runs.
class ExportManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)

public:
    using QObject::QObject;

    void setActiveDocument(Document* document);
    Document* activeDocument() const { return m_activeDocument; }
    bool isExporting() const { return m_isExporting; }
    // Set by an export operation for as long as it runs.
    void setExporting(bool exporting);

signals:
    void isExportingChanged();

private:
    QPointer<Document> m_activeDocument;
    bool m_isExporting = false;
};
