/*
 * Stores the document through a guarded pointer and signals the exporting flag only when it
 * changes.
 */
#include "exportmanager.h"

#include "document.h"

void ExportManager::setActiveDocument(Document* document)
{
    m_activeDocument = document;
}

void ExportManager::setExporting(bool exporting)
{
    if (m_isExporting == exporting)
        return;
    m_isExporting = exporting;
    emit isExportingChanged();
}
