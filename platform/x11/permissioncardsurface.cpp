/*
 * Stacks the card from two shadows, a tinted fill, and a clip item that holds the frost and the
 * content. applySize() is the single place that lays these layers out, and the constructor calls
 * it once with the content's own size at rest.
 */
#include "x11/permissioncardsurface.h"

#include "x11/permissioncardcontent.h"
#include "x11/permissioncardfrost.h"
#include "x11/permissioncardshadow.h"

#include <algorithm>

// Siblings paint in the order they are added: ambient shadow, contact shadow, material, then the
// clip. The frost needs m_clip to exist already.
PermissionCardSurface::PermissionCardSurface(PermissionCardContent* content, QQuickItem* parent)
    : QQuickItem(parent)
    , m_ambient(new PermissionCardShadow(this))
    , m_contact(new PermissionCardShadow(this))
    , m_material(new PermissionCardFill(kMaterialAlpha, this))
    , m_clip(new QQuickItem(this))
    , m_frost(new PermissionCardFrost(m_clip))
    , m_content(content)
    , m_contentSize(content->size())
{
    m_contact->setShadowRadius(1.5);
    m_contact->setShadowOffset({0.0, 0.5});
    // Qt Quick clips to rectangles; the material and the frost round their own corners.
    m_clip->setClip(true);
    m_content->setParentItem(m_clip);
    // The visual parent does not own the item; the QObject parent deletes it with the clip.
    m_content->setParent(m_clip);
    applySize(m_contentSize, kCornerRadius, 0.0);
}

void PermissionCardSurface::applySize(const QSizeF& size, double radius, double lift)
{
    m_cornerRadius = radius;
    m_lift = lift;
    setSize(size);
    const QRectF bounds(QPointF(0.0, 0.0), size);
    for (QQuickItem* layer : {static_cast<QQuickItem*>(m_material), m_clip, static_cast<QQuickItem*>(m_frost)}) {
        layer->setPosition(bounds.topLeft());
        layer->setSize(size);
    }
    m_material->setCornerRadius(radius);
    m_frost->setCornerRadius(radius);
    // The content keeps its size and is centred; on a smaller surface its position turns negative
    // and the clip cuts the rest.
    m_content->setPosition({(size.width() - m_content->width()) / 2.0, (size.height() - m_content->height()) / 2.0});

    // A radius above half the height gives a pill, not a wider curve.
    const QSizeF radii(std::min(size.width() / 2.0, radius), std::min(size.height() / 2.0, radius));
    m_contact->setShadowPath(bounds, radii);
    m_ambient->setShadowPath(bounds, radii);
    m_contact->setShadowOpacity(0.3 - 0.1 * lift);
    // At lift 1 the ambient shadow has opacity 0.46, radius 32 and offset 20, while the contact
    // shadow fades to 0.2.
    m_ambient->setShadowOpacity(0.32 + 0.14 * lift);
    m_ambient->setShadowRadius(18.0 + 14.0 * lift);
    m_ambient->setShadowOffset({0.0, 8.0 + 12.0 * lift});
}
