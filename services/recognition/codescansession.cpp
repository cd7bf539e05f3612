/*
 * Runs one scan over all screens: start lists them, a pool task grabs them one by one, and each
 * image is posted back to the session's thread, stored for display and handed to BarcodeService.
 * Results come back by signal under a label that names session and screen. The worker uses copies
 * and shares only the cancel flag, so the screen list stays on one thread. Both start and dismiss
 * raise the session number, and grabs or results carrying an older one are dropped. Once every
 * screen is done or failed, the totals are reported.
 */
#include "codescansession.h"

#include "barcoderesult.h"
#include "barcodeservice.h"
#include "codescanimageprovider.h"
#include "crossplatformmanager.h"
#include "logger.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kCategory = QStringLiteral("CodeScanSession");

}

CodeScanSession::CodeScanSession(CrossPlatformManager* platform, BarcodeService* barcodes,
                                 CodeScanImageProvider* provider, GrabFunction grab, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_barcodes(barcodes)
    , m_provider(provider)
    , m_grab(std::move(grab))
{
    if (!m_grab) {
        // Runs on the pool thread. Without a platform it returns a null image, which onGrabbed
        // treats as a failed grab.
        m_grab = [platform](const QRect& area) {
            return platform ? platform->captureArea(area, false, nullptr) : QImage();
        };
    }
    if (m_barcodes) {
        connect(m_barcodes, &BarcodeService::scanCompleted, this, &CodeScanSession::onScanCompleted);
        connect(m_barcodes, &BarcodeService::scanFailed, this, &CodeScanSession::onScanFailed);
    }
}

CodeScanSession::~CodeScanSession()
{
    // Cancel first, then wait: the worker holds a plain pointer to this session and must end
    // before it goes. At most the grab under way is waited for.
    if (m_cancelFlag)
        m_cancelFlag->store(true);
    m_grabTask.waitForFinished();
}

void CodeScanSession::start()
{
    if (m_active) {
        KLOG_DEBUG(kCategory, QStringLiteral("start() while active — ignored"));
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No screens — nothing to scan"));
        return;
    }
    ++m_sessionId;
    // Each session gets its own flag. Setting a shared one back to false would revive a cancelled
    // worker that is still inside a grab.
    m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_screens.clear();
    for (QScreen* screen : screens)
        m_screens.append(ScreenScan{screen->geometry(), ScreenPhase::Capturing, {}});
    // indexOf gives -1 when the cursor is on no listed screen; the first screen is then used.
    m_cursorScreen = std::max(0, int(screens.indexOf(QGuiApplication::screenAt(QCursor::pos()))));
    m_active = true;
    m_allDone = false;
    m_totalCodes = 0;
    m_autoCopiedScreen = -1;
    emit activeChanged();
    emit progressChanged();
    KLOG_INFO(kCategory, QStringLiteral("Session %1: %2 screen(s), cursor on %3")
                             .arg(m_sessionId)
                             .arg(m_screens.size())
                             .arg(m_cursorScreen));
    emit started();
    // A listener may have dismissed the session while handling started; its screen list is then
    // empty and must not be indexed.
    if (!m_active)
        return;

    // The cursor's screen goes first so that its picture arrives soonest: with three screens and
    // the cursor on 1 the order is 1, 0, 2. The areas list follows the same order.
    QList<int> order{m_cursorScreen};
    for (int index = 0; index < m_screens.size(); ++index) {
        if (index != m_cursorScreen)
            order.append(index);
    }
    QList<QRect> areas;
    for (const int index : order)
        areas.append(m_screens[index].geometry);
    m_grabTask = QtConcurrent::run(QThreadPool::globalInstance(), &CodeScanSession::runGrabs, this, m_sessionId,
                                   m_cancelFlag, m_grab, order, areas);
}

void CodeScanSession::dismiss()
{
    if (!m_active)
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("Session %1 dismissed").arg(m_sessionId));
    // The flag stops the worker between grabs; the raised number rejects images already queued and
    // decodes still running.
    m_cancelFlag->store(true);
    ++m_sessionId;
    m_active = false;
    m_screens.clear();
    if (m_provider)
        m_provider->clear();
    emit activeChanged();
    emit progressChanged();
    emit dismissed();
}

QRect CodeScanSession::screenGeometry(int screenIndex) const
{
    return screenIndex >= 0 && screenIndex < m_screens.size() ? m_screens[screenIndex].geometry : QRect();
}

void CodeScanSession::runGrabs(CodeScanSession* session, int sessionId, CancelFlag cancel, GrabFunction grab,
                               QList<int> order, QList<QRect> areas)
{
    for (qsizetype k = 0; k < order.size(); ++k) {
        // Checked before the grab to save the work, and again after it, as a grab can take long
        // enough for a dismissal to come in between.
        if (cancel->load())
            break;
        const QImage image = grab(areas[k]);
        if (cancel->load())
            break;
        const int screenIndex = order[k];
        // Queued with the session as context, so onGrabbed runs on the session's thread and not
        // here.
        QMetaObject::invokeMethod(
            session, [session, sessionId, screenIndex, image] { session->onGrabbed(sessionId, screenIndex, image); },
            Qt::QueuedConnection);
    }
    // Posted after a cancelled run too, and behind all images, so the capture is stopped only when
    // the last one has been handled.
    QMetaObject::invokeMethod(
        session, [session, sessionId] { session->onGrabTaskFinished(sessionId); }, Qt::QueuedConnection);
}

void CodeScanSession::onGrabTaskFinished(int sessionId)
{
    // A dismissed session's task must not stop the stream of a capture started since.
    if (m_active && sessionId == m_sessionId && m_platform)
        m_platform->stopCapture();
}

void CodeScanSession::onGrabbed(int sessionId, int screenIndex, const QImage& image)
{
    if (!m_active || sessionId != m_sessionId || screenIndex < 0 || screenIndex >= m_screens.size())
        return;
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Screen %1: grab failed").arg(screenIndex));
        m_screens[screenIndex].state = ScreenPhase::Failed;
        emit screenScanFailed(screenIndex, tr("Could not capture this screen."));
        checkCompletion();
        return;
    }
    // Stored before screenBackdropReady, since a listener may request the address at once.
    if (m_provider)
        m_provider->setImage(screenIndex, image);
    // Must precede performScan, which can report an undersized image through onScanFailed before
    // it returns. Set afterwards, it would overwrite Failed and the session would never complete.
    m_screens[screenIndex].state = ScreenPhase::Scanning;
    emit screenBackdropReady(screenIndex,
                             QStringLiteral("image://codescan/%1?%2").arg(screenIndex).arg(m_sessionId));
    if (m_barcodes)
        m_barcodes->performScan(image, labelFor(screenIndex));
}

void CodeScanSession::onScanCompleted(const QVariantList& results, const QString& sourceLabel)
{
    int screenIndex = -1;
    // The service signals every caller's scans, so those with foreign or outdated labels are
    // passed over here.
    if (!m_active || !parseLabel(sourceLabel, &screenIndex))
        return;
    m_screens[screenIndex].state = ScreenPhase::Done;
    m_screens[screenIndex].results = results;
    emit screenResultsReady(screenIndex, results);
    checkCompletion();
}

void CodeScanSession::onScanFailed(const QString& reason, const QString& sourceLabel)
{
    int screenIndex = -1;
    if (!m_active || !parseLabel(sourceLabel, &screenIndex))
        return;
    m_screens[screenIndex].state = ScreenPhase::Failed;
    emit screenScanFailed(screenIndex, reason);
    checkCompletion();
}

void CodeScanSession::checkCompletion()
{
    int total = 0;
    int lastWithCodes = -1;
    for (int index = 0; index < m_screens.size(); ++index) {
        const ScreenScan& screen = m_screens[index];
        // One unfinished screen ends the check; the call made for the last screen gets through.
        if (screen.state == ScreenPhase::Capturing || screen.state == ScreenPhase::Scanning)
            return;
        total += int(screen.results.size());
        if (!screen.results.isEmpty())
            lastWithCodes = index;
    }
    m_allDone = true;
    m_totalCodes = total;
    // Only a single code in the whole session is unambiguous enough to copy unasked. Counts of 0,
    // 1 and 0 copy the code of screen 1; counts of 1 and 1 copy nothing. Failed screens add zero.
    if (total == 1) {
        const auto code = m_screens[lastWithCodes].results.first().value<BarcodeResult>();
        if (m_barcodes)
            m_barcodes->copyToClipboard(code.text());
        m_autoCopiedScreen = lastWithCodes;
        emit codeAutoCopied(code.text(), code.format());
    }
    KLOG_INFO(kCategory, QStringLiteral("Session %1 complete: %2 code(s) across %3 screen(s)")
                             .arg(m_sessionId)
                             .arg(total)
                             .arg(m_screens.size()));
    emit progressChanged();
    emit completed(total, int(m_screens.size()));
}

QString CodeScanSession::labelFor(int screenIndex) const
{
    // Session 7 and screen 0 give "scan_overlay:7:0", which parseLabel takes apart again; change
    // both together.
    return QStringLiteral("%1:%2:%3").arg(BarcodeService::ScanOverlayLabel).arg(m_sessionId).arg(screenIndex);
}

bool CodeScanSession::parseLabel(const QString& label, int* screenIndex) const
{
    const QStringList parts = label.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 3 || parts[0] != BarcodeService::ScanOverlayLabel)
        return false;
    bool isNumber = false;
    const int sessionId = parts[1].toInt(&isNumber, 10);
    if (!isNumber || sessionId != m_sessionId)
        return false;
    const int index = parts[2].toInt(&isNumber, 10);
    // Callers index m_screens with the result unchecked, so the range is enforced here.
    if (!isNumber || index < 0 || index >= m_screens.size())
        return false;
    *screenIndex = index;
    return true;
}
