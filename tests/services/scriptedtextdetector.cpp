/*
 * Plays a text detector whose runs a test can stop midway. One mutex guards all the state and one
 * condition serves both sides: the detection waits for the release, the test waits for the
 * detection to arrive.
 */
#include "scriptedtextdetector.h"

#include "crossplatformmanager.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

ScriptedTextDetector::ScriptedTextDetector(QList<TextLineRegion> lines)
    : m_lines(std::move(lines))
{
}

QList<TextLineRegion> ScriptedTextDetector::detectTextLines(const QImage& image, bool accurate)
{
    QMutexLocker locker(&m_mutex);
    ++m_calls;
    ++m_inside;
    m_lastAccurate = accurate;
    m_lastImageSize = image.size();
    m_changed.wakeAll();
    // Waiting gives up the mutex, so the test can call the other methods meanwhile. The lines are
    // copied only afterwards, so setLines() during a hold still changes this run's answer.
    while (m_held)
        m_changed.wait(&m_mutex);
    const QList<TextLineRegion> lines = m_lines;
    --m_inside;
    m_changed.wakeAll();
    return lines;
}

void ScriptedTextDetector::setLines(const QList<TextLineRegion>& lines)
{
    const QMutexLocker locker(&m_mutex);
    m_lines = lines;
}

void ScriptedTextDetector::hold()
{
    const QMutexLocker locker(&m_mutex);
    m_held = true;
}

void ScriptedTextDetector::release()
{
    const QMutexLocker locker(&m_mutex);
    m_held = false;
    m_changed.wakeAll();
}

// Call hold() before the detection starts: without it the detection keeps the mutex from entry to
// exit, and m_inside is never seen above 0.
bool ScriptedTextDetector::waitUntilInside(int timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    // Fixed once, so wake-ups for other changes do not lengthen the total wait.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_inside == 0) {
        if (!m_changed.wait(&m_mutex, deadline))
            return false;
    }
    return true;
}

int ScriptedTextDetector::inside() const
{
    const QMutexLocker locker(&m_mutex);
    return m_inside;
}

int ScriptedTextDetector::calls() const
{
    const QMutexLocker locker(&m_mutex);
    return m_calls;
}

bool ScriptedTextDetector::lastAccurate() const
{
    const QMutexLocker locker(&m_mutex);
    return m_lastAccurate;
}

QSize ScriptedTextDetector::lastImageSize() const
{
    const QMutexLocker locker(&m_mutex);
    return m_lastImageSize;
}

std::unique_ptr<CrossPlatformManager> facadeWithDetector(std::unique_ptr<PlatformTextDetector> detector)
{
    CrossPlatformManager::PlatformObjects objects;
    objects.textDetector = std::move(detector);
    return std::make_unique<CrossPlatformManager>(std::move(objects));
}

TextLineRegion textLine(double x, double y, double width, double height, const QString& text)
{
    TextLineRegion line;
    line.rect = QRectF(x, y, width, height);
    line.confidence = 0.9;
    line.text = text;
    return line;
}
