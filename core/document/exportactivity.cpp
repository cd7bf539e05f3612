/*
 * Keeps a guarded pointer to one document, which turns null if that document is destroyed, and an
 * exporting flag that logs and signals real changes only.
 */
#include "exportactivity.h"

#include "document.h"
#include "logger.h"

void ExportActivity::setActiveDocument(Document* document)
{
    m_activeDocument = document;
}

Document* ExportActivity::activeDocument() const
{
    return m_activeDocument;
}

void ExportActivity::setExporting(bool exporting)
{
    if (m_isExporting == exporting)
        return;
    m_isExporting = exporting;
    KLOG_DEBUG(QStringLiteral("ExportManager"),
               QStringLiteral("setExporting(%1)").arg(exporting ? QStringLiteral("true") : QStringLiteral("false")));
    emit isExportingChanged();
}
