#pragma once

#include "captureimageprovider.h"
#include "capturemodel.h"
#include "document.h"
#include "screenlikeframe.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

// A Qt Quick benchmark's scene over one screen-like capture frame: the frame written to a scratch
// folder, an engine with the "capture" provider, and the scene's window.
class QuickBenchScene
{
public:
    // Writes the frame and creates the scene; false, with error() telling why, when either fails.
    bool load(const QSize& frameSize, const QByteArray& scene, const QUrl& url)
    {
        m_framePath = m_scratch.filePath(QStringLiteral("frame.png"));
        if (!screenLikeFrame(frameSize, 1).save(m_framePath)) {
            m_error = QStringLiteral("cannot write the frame");
            return false;
        }
        m_provider = new CaptureImageProvider;
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine.addImageProvider(QStringLiteral("capture"), m_provider);
        QQmlComponent component(&m_engine);
        component.setData(scene, url);
        m_root.reset(component.create());
        m_window = qobject_cast<QQuickWindow*>(m_root.get());
        if (m_window == nullptr)
            m_error = component.errorString();
        return m_window != nullptr;
    }

    // Destroys the scene ahead of objects it shows that were made after it.
    void close()
    {
        m_window = nullptr;
        m_root.reset();
    }

    // A document over the frame, shown through the scene's provider; null when the frame does not load.
    std::unique_ptr<Document> frameDocument() const
    {
        auto* capture = new CaptureModel;
        capture->setImageProvider(m_provider);
        if (!capture->setImageFile(m_framePath)) {
            delete capture;
            return nullptr;
        }
        return std::make_unique<Document>(capture);
    }

    QQuickWindow* window() const { return m_window; }
    CaptureImageProvider* provider() const { return m_provider; }
    const QString& framePath() const { return m_framePath; }
    const QString& error() const { return m_error; }

private:
    QTemporaryDir m_scratch;
    QString m_framePath;
    QQmlEngine m_engine;
    CaptureImageProvider* m_provider = nullptr;
    std::unique_ptr<QObject> m_root;
    QQuickWindow* m_window = nullptr;
    QString m_error;
};
