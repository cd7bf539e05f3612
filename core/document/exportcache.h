#pragma once

#include <QObject>
#include <QPointer>

class DocumentCommandStack;

// The document's cache of rendered export images, keyed by the command stack's undo index.
class ExportCache : public QObject
{
    Q_OBJECT

public:
    ExportCache(DocumentCommandStack* commandStack, QObject* parent = nullptr);

    DocumentCommandStack* commandStack() const;

private:
    QPointer<DocumentCommandStack> m_commandStack;
};
