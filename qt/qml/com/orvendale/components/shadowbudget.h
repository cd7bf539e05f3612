#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Document;
class ShadowAllowance;

// The graphics memory the drawn shadows of one canvas may take. Every annotation that casts a shadow
// holds an allowance saying what its shadow's textures take. While they fit together every shadow
// draws; past the limit the shadows draw in paint order from the back for as long as they fit, and the
// rest draw none until enough room is free again (a delete, an undo, a smaller shape). Which shadows
// draw follows from the document alone, never from the order the allowances came in.
class ShadowBudget : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("document.h")
    Q_PROPERTY(Document* document READ document WRITE setDocument NOTIFY documentChanged FINAL)
    // The blur of the document's shadows, which sizes their captures; 0 without a document.
    Q_PROPERTY(double shadowBlur READ shadowBlur NOTIFY shadowBlurChanged FINAL)
    Q_PROPERTY(qint64 limit READ limit WRITE setLimit NOTIFY limitChanged FINAL)
    Q_PROPERTY(bool full READ isFull NOTIFY fullChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY limitChanged FINAL)

public:
    explicit ShadowBudget(QObject* parent = nullptr);
    ~ShadowBudget() override;

    Document* document() const;
    void setDocument(Document* document);
    double shadowBlur() const;
    qint64 limit() const { return m_limit; }
    void setLimit(qint64 limit);
    // Whether some shadows are left out.
    bool isFull() const { return m_full; }
    // What the user is told while the budget is full.
    QString notice() const;

    // The allowances tell the budget of themselves and of every change of what they ask or where they paint.
    void enrol(ShadowAllowance* allowance);
    void withdraw(ShadowAllowance* allowance);
    void reconsider(ShadowAllowance* allowance, qint64 previousBytes);

signals:
    void documentChanged();
    void shadowBlurChanged();
    void limitChanged();
    void fullChanged();

private:
    void scheduleShare();
    // Hands the room out again over every allowance, in paint order from the back.
    void share();
    void setFull(bool full);

    QPointer<Document> m_document;
    QMetaObject::Connection m_blurConnection;
    qint64 m_limit;
    qint64 m_asked = 0;
    QList<ShadowAllowance*> m_allowances;
    bool m_full = false;
    bool m_shareScheduled = false;
};
