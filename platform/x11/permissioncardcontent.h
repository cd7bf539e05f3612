#pragma once

#include "x11/permissioncardlayout.h"
#include "x11/permissioncardtext.h"

#include <QImage>
#include <QQuickItem>
#include <QUrl>

#include <utility>

class PermissionCardBackButton;
class PermissionCardDragSource;
class PermissionCardIcon;
class PermissionCardLabel;
class PermissionCardRow;
class PermissionCardSymbol;
class QAbstractAnimation;

// What the card shows: an arrow pointing up to the settings list and the instruction, or, once the
// permission is granted, a check mark and the allowed text; below them the row with the application
// that the user drags into the list, and the back button.
class PermissionCardContent : public QQuickItem
{
    Q_OBJECT

public:
    PermissionCardContent(const PermissionCardLayout& layout, const QList<PermissionCardTextRun>& instruction,
                          const QList<PermissionCardTextRun>& allowed, const QUrl& appUrl, const QString& appName,
                          const QImage& icon, QQuickItem* parent = nullptr);

    PermissionCardSymbol* arrow() const { return m_arrow; }
    PermissionCardSymbol* check() const { return m_check; }
    PermissionCardLabel* instruction() const { return m_instruction; }
    PermissionCardLabel* allowed() const { return m_allowed; }
    PermissionCardRow* row() const { return m_row; }
    QQuickItem* rowContent() const { return m_rowContent; }
    PermissionCardIcon* icon() const { return m_icon; }
    PermissionCardLabel* name() const { return m_name; }
    PermissionCardDragSource* dragSource() const { return m_dragSource; }
    PermissionCardBackButton* backButton() const { return m_backButton; }
    bool dragging() const { return m_dragging; }

    // The look while the application is dragged: the row empties.
    void setLifted(bool lifted);
    // The check mark and the allowed text take the place of the arrow and the instruction.
    void setGranted(bool granted, bool animated);

signals:
    void dragEnded(Qt::DropAction action);

private:
    void placeLabel(PermissionCardLabel* label, double x, double top, double lineHeight, double width);
    void fadeTo(const QList<std::pair<QQuickItem*, double>>& targets, int durationMs, QAbstractAnimation*& running);

    PermissionCardSymbol* m_arrow = nullptr;
    PermissionCardSymbol* m_check = nullptr;
    PermissionCardLabel* m_instruction = nullptr;
    PermissionCardLabel* m_allowed = nullptr;
    PermissionCardRow* m_row = nullptr;
    QQuickItem* m_rowContent = nullptr;
    PermissionCardIcon* m_icon = nullptr;
    PermissionCardLabel* m_name = nullptr;
    PermissionCardDragSource* m_dragSource = nullptr;
    PermissionCardBackButton* m_backButton = nullptr;
    bool m_dragging = false;
    QAbstractAnimation* m_liftAnimation = nullptr;
    QAbstractAnimation* m_grantAnimation = nullptr;
};
