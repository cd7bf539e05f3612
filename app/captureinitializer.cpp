/*
 * Passes capture requests to a single installed handler and holds the mode and stage tags. The
 * shorter startCapture overloads fill in mode 0 and the hotkey source, then end in the full one,
 * which drops the request while no handler is set.
 */
#include "captureinitializer.h"

#include "analyticsevents.h"

CaptureInitializer::CaptureInitializer(QObject* parent)
    : QObject(parent)
{
}

void CaptureInitializer::setRequestHandler(RequestHandler handler)
{
    m_requestHandler = std::move(handler);
}

void CaptureInitializer::startCapture(int mode, const QString& source)
{
    if (m_requestHandler)
        m_requestHandler(mode, source);
}

void CaptureInitializer::startCapture(int mode)
{
    startCapture(mode, AnalyticsEvents::ValSourceHotkey);
}

void CaptureInitializer::startCapture()
{
    startCapture(0);
}

void CaptureInitializer::setCaptureMode(const QString& mode)
{
    if (mode == m_captureMode)
        return;
    m_captureMode = mode;
    emit captureModeChanged(m_captureMode);
}

void CaptureInitializer::setCaptureStage(const QString& stage)
{
    if (stage == m_captureStage)
        return;
    m_captureStage = stage;
    emit captureStageChanged(m_captureStage);
}

void CaptureInitializer::clearCaptureInfo()
{
    // A null string equals an empty one, so clearing tags that are already empty signals nothing.
    setCaptureMode(QString());
    setCaptureStage(QString());
}
