/*
 * Builds the card's items at fixed positions and switches their look by fading opacities. The
 * constructor creates both the waiting and the granted look, with the granted items at opacity 0.
 * Signals from the drag source drive setLifted(), and the end of a drag is passed on as
 * dragEnded(). setLifted() and setGranted() both work through fadeTo(), each with its own
 * animation pointer and its own items, so the two fades can overlap without stopping each other.
 */
#include "x11/permissioncardcontent.h"

#include "x11/permissioncardbackbutton.h"
#include "x11/permissioncarddragsource.h"
#include "x11/permissioncardicon.h"
#include "x11/permissioncardlabel.h"
#include "x11/permissioncardrow.h"
#include "x11/permissioncardsymbol.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

constexpr int kLiftMs = 250;
constexpr int kGrantMs = 300;
constexpr double kLiftedRowContentAlpha = 0.28;

}

PermissionCardContent::PermissionCardContent(const PermissionCardLayout& layout,
                                             const QList<PermissionCardTextRun>& instruction,
                                             const QList<PermissionCardTextRun>& allowed, const QUrl& appUrl,
                                             const QString& appName, const QImage& icon, QQuickItem* parent)
    : QQuickItem(parent)
{
    const double w = layout.rowWidth;
    setSize(layout.cardSize());

    m_arrow = new PermissionCardSymbol(PermissionCardSymbol::ArrowUp, 18.0, this);
    m_arrow->setTint(PermissionCardPalette::Accent);
    m_arrow->setPosition({62, 7});
    m_arrow->setSize({26, 28});

    m_check = new PermissionCardSymbol(PermissionCardSymbol::CheckmarkCircle, 17.0, this);
    m_check->setPosition({62, 7});
    m_check->setSize({26, 28});
    m_check->setOpacity(0.0);

    // The text's line sits in the middle of the symbol's 28 points, level with the app name.
    m_instruction = new PermissionCardLabel(this);
    m_instruction->setRuns(instruction);
    // The text starts 46 to the right of the row's left edge at 52, so a width of w - 46 ends it
    // level with the row's right edge.
    placeLabel(m_instruction, 98, 7, 28, w - 46);

    m_allowed = new PermissionCardLabel(this);
    m_allowed->setRuns(allowed);
    placeLabel(m_allowed, 98, 7, 28, w - 46);
    m_allowed->setOpacity(0.0);

    m_row = new PermissionCardRow(this);
    m_row->setPosition({52, 39});
    m_row->setSize({w, 44});

    // Icon and name share this parent so that one opacity fades both while the row itself stays
    // visible.
    m_rowContent = new QQuickItem(m_row);
    m_rowContent->setSize(m_row->size());
    m_icon = new PermissionCardIcon(icon, m_rowContent);
    m_icon->setPosition({10, 9});
    m_icon->setSize({26, 26});
    m_name = new PermissionCardLabel(m_rowContent);
    m_name->setPlainText(appName);
    placeLabel(m_name, 46, 0, 44, w - 56);

    // Created after the row content and as its sibling, so it lies on top across the whole row and
    // takes no part in the content's fade.
    m_dragSource = new PermissionCardDragSource(appUrl, appName, icon, m_row);
    m_dragSource->setSize(m_row->size());
    connect(m_dragSource, &PermissionCardDragSource::hovered, m_row, &PermissionCardRow::setHovering);
    connect(m_dragSource, &PermissionCardDragSource::dragBegan, this, [this] { setLifted(true); });
    connect(m_dragSource, &PermissionCardDragSource::dragEnded, this, [this](Qt::DropAction action) {
        // The pointer may be far from the row when the drag ends, so the hover look is cleared
        // here. The look is restored before the signal goes out, so its receivers already see
        // dragging() as false.
        m_row->setHovering(false);
        setLifted(false);
        emit dragEnded(action);
    });

    m_backButton = new PermissionCardBackButton(this);
    // The button's centre is at 47 + 14 = 61, the same height as the row's centre at 39 + 22.
    m_backButton->setPosition({13, 47});
    m_backButton->setSize({28, 28});
}

void PermissionCardContent::setLifted(bool lifted)
{
    m_dragging = lifted;
    m_row->setLifted(lifted);
    fadeTo({{m_rowContent, lifted ? kLiftedRowContentAlpha : 1.0}}, kLiftMs, m_liftAnimation);
}

void PermissionCardContent::setGranted(bool granted, bool animated)
{
    const double shown = granted ? 1.0 : 0.0;
    const double hidden = 1.0 - shown;
    // The row's opacity multiplies with that of its content: granting during a drag brings icon
    // and name to 0.5 * 0.28 = 0.14.
    fadeTo({{m_arrow, hidden},
            {m_check, shown},
            {m_instruction, hidden},
            {m_allowed, shown},
            {m_row, granted ? 0.5 : 1.0},
            {m_backButton, hidden}},
           animated ? kGrantMs : 0, m_grantAnimation);
}

// Centres the label in a line of the given height. The text has to be set first, because the
// natural height is read once here. A label 16 high in the 28-point line at 7 lands at 7 + 6 = 13.
void PermissionCardContent::placeLabel(PermissionCardLabel* label, double x, double top, double lineHeight, double width)
{
    const double h = label->naturalHeight();
    label->setPosition({x, top + (lineHeight - h) / 2.0});
    label->setSize({width, h});
}

// One fade at a time per look: a new one takes over from where the last one stopped.
void PermissionCardContent::fadeTo(const QList<std::pair<QQuickItem*, double>>& targets, int durationMs,
                                   QAbstractAnimation*& running)
{
    // This comes before the immediate path too, or a fade still running would overwrite the
    // opacities set there. The caller's pointer is cleared through the reference.
    delete running;
    running = nullptr;
    if (durationMs <= 0) {
        for (const auto& [item, alpha] : targets)
            item->setOpacity(alpha);
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    for (const auto& [item, alpha] : targets) {
        // No start value is set, so each fade begins at the item's current opacity, even halfway
        // through an interrupted one.
        auto* fade = new QPropertyAnimation(item, "opacity", group);
        fade->setDuration(durationMs);
        fade->setEndValue(alpha);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
    }
    running = group;
    // The group is not deleted when it finishes, so the stored pointer stays valid until the next
    // call deletes it.
    group->start();
}
