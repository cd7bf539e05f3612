#pragma once

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QSize>
#include <QStringList>

#include <map>

// One still of the gated provider: a picture of one colour at the requested size, or an error.
class GatedStillResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    GatedStillResponse(const QString& id, const QSize& requestedSize)
        : m_id(id)
    {
        const QString colour = id.section(QLatin1Char('?'), 0, 0);
        if (colour == QLatin1String("fail")) {
            m_error = QStringLiteral("refused by the test");
            return;
        }
        m_image = QImage(requestedSize.isValid() ? requestedSize : QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(QColor::isValidColor(colour) ? QColor(colour) : QColor(Qt::gray));
    }

    QString id() const { return m_id; }
    QQuickTextureFactory* textureFactory() const override
    {
        return m_error.isEmpty() ? QQuickTextureFactory::textureFactoryForImage(m_image) : nullptr;
    }
    QString errorString() const override { return m_error; }

private:
    QString m_id;
    QImage m_image;
    QString m_error;
};

// The test's hold on the stills: while `holding`, a requested still waits until the test releases it.
// Ids are a colour name (grey when it names none) or "fail", then "?" and anything that makes the address new.
class StillGate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool holding READ holding WRITE setHolding)

public:
    using QObject::QObject;

    bool holding() const
    {
        QMutexLocker lock(&m_mutex);
        return m_holding;
    }
    void setHolding(bool holding)
    {
        QMutexLocker lock(&m_mutex);
        m_holding = holding;
    }

    // Called on the image loader's thread.
    void admit(GatedStillResponse* response, const QSize& requestedSize)
    {
        QMutexLocker lock(&m_mutex);
        m_lastRequestedSize = requestedSize;
        if (!m_holding) {
            lock.unlock();
            emit response->finished();
            return;
        }
        m_waiting.insert_or_assign(response->id(), QPointer<GatedStillResponse>(response));
    }

    Q_INVOKABLE QStringList pending() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList ids;
        for (const auto& [id, response] : m_waiting)
            ids.append(id);
        return ids;
    }
    Q_INVOKABLE QSize lastRequestedSize() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lastRequestedSize;
    }
    // Lets the still with this id finish decoding; false when none waits.
    Q_INVOKABLE bool release(const QString& id)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_waiting.find(id);
        if (found == m_waiting.end())
            return false;
        const QPointer<GatedStillResponse> response = found->second;
        m_waiting.erase(found);
        lock.unlock();
        if (response)
            emit response->finished();
        return true;
    }
    Q_INVOKABLE void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_waiting.clear();
        m_holding = false;
        m_lastRequestedSize = QSize();
    }

private:
    mutable QMutex m_mutex;
    bool m_holding = false;
    QSize m_lastRequestedSize;
    std::map<QString, QPointer<GatedStillResponse>> m_waiting;
};

// Serves "image://capture/..." to the components under test through the gate.
class GatedStillProvider : public QQuickAsyncImageProvider
{
public:
    explicit GatedStillProvider(StillGate* gate)
        : m_gate(gate)
    {
    }

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override
    {
        auto* response = new GatedStillResponse(id, requestedSize);
        m_gate->admit(response, requestedSize);
        return response;
    }

private:
    StillGate* m_gate;
};
