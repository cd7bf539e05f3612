#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include "shadowbudget.h"

// What the drop shadow of one annotation asks of its canvas's shadow budget: the size of its blur's
// capture (empty while it casts none), and where the annotation paints. `granted` says whether the
// shadow draws; without a budget it always does.
class ShadowAllowance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ShadowBudget* budget READ budget WRITE setBudget NOTIFY budgetChanged FINAL)
    Q_PROPERTY(QSize captureSize READ captureSize WRITE setCaptureSize NOTIFY captureSizeChanged FINAL)
    Q_PROPERTY(int layer READ layer WRITE setLayer NOTIFY layerChanged FINAL)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged FINAL)
    Q_PROPERTY(qint64 bytes READ bytes NOTIFY captureSizeChanged FINAL)
    Q_PROPERTY(bool granted READ isGranted NOTIFY grantedChanged FINAL)

public:
    explicit ShadowAllowance(QObject* parent = nullptr);
    ~ShadowAllowance() override;

    ShadowBudget* budget() const { return m_budget; }
    void setBudget(ShadowBudget* budget);
    QSize captureSize() const { return m_captureSize; }
    void setCaptureSize(const QSize& size);
    int layer() const { return m_layer; }
    void setLayer(int layer);
    int row() const { return m_row; }
    void setRow(int row);
    bool isGranted() const { return m_granted; }

    // The textures of a shadow whose blur captures this many texels a side.
    static qint64 bytesFor(const QSize& captureSize);
    qint64 bytes() const { return bytesFor(m_captureSize); }

    // Paint order from the back: lower layers first, then earlier rows.
    bool paintsBefore(const ShadowAllowance& other) const;
    // Only the budget grants; an allowance without one is granted.
    void setGranted(bool granted);

signals:
    void budgetChanged();
    void captureSizeChanged();
    void layerChanged();
    void rowChanged();
    void grantedChanged();

private:
    void placeChanged();

    QPointer<ShadowBudget> m_budget;
    QSize m_captureSize;
    int m_layer = 0;
    int m_row = 0;
    bool m_granted = true;
};
