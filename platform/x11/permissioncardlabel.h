#pragma once

#include "x11/permissioncardpalette.h"
#include "x11/permissioncardtext.h"

#include <QFont>
#include <QList>
#include <QQuickPaintedItem>

// A one-line text of the card in 13-point type that cuts its tail off with an ellipsis when it does
// not fit. Card texts draw their arguments in medium weight and the label colour against the
// secondary colour of the rest; a plain text is all in the label colour.
class PermissionCardLabel : public QQuickPaintedItem
{
    Q_OBJECT

public:
    struct Span
    {
        QString text;
        QFont font;
        PermissionCardPalette::Role color = PermissionCardPalette::Label;
    };

    explicit PermissionCardLabel(QQuickItem* parent = nullptr);

    void setRuns(const QList<PermissionCardTextRun>& runs);
    void setPlainText(const QString& text);
    QList<Span> spans() const { return m_spans; }
    QString text() const;
    // The height of one line of the text.
    double naturalHeight() const;

    void paint(QPainter* painter) override;

    static QFont cardFont(QFont::Weight weight = QFont::Normal);

private:
    QList<Span> m_spans;
};
