#include "onboardingframes.h"

#include "serialframes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQmlContext>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool minimised(const QWindow* window)
{
    return window->windowStates().testFlag(Qt::WindowMinimized);
}

// The refresh interval the scene graph's animation driver assumes: the primary screen's, 60 Hz when the
// screen reports none.
qint64 refreshIntervalNs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return qint64(1e9 / rate);
}

// Connects `signal` of `sender` to `handler`, run on `context`'s thread the first time only. Emissions on
// the render thread may queue several calls before the first one runs: the later ones do nothing.
template <typename Signal, typename Handler>
void connectFirstTime(QQuickWindow* sender, Signal signal, QObject* context, Handler handler)
{
    struct Once
    {
        QMetaObject::Connection connection;
        bool done = false;
    };
    auto once = std::make_shared<Once>();
    once->connection = QObject::connect(sender, signal, context, [once, handler] {
        if (once->done)
            return;
        once->done = true;
        QObject::disconnect(once->connection);
        handler();
    });
}

} // namespace

OnboardingFrames::OnboardingFrames(QObject* parent)
    : QObject(parent)
{
}

OnboardingFrames::~OnboardingFrames()
{
    m_indicatorPacer->stop();
}

QQuickWindow* OnboardingFrames::window() const
{
    return m_window;
}

void OnboardingFrames::setWindow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_pendingTicket.exchange(0);
    if (window) {
        serialiseFrames(window);
        window->installEventFilter(this);
        connect(window, &QQuickWindow::beforeSynchronizing, this, &OnboardingFrames::synchronizationStarted,
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, &OnboardingFrames::renderingEnded,
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterFrameEnd, this, &OnboardingFrames::frameEnded, Qt::DirectConnection);
        connectFirstTime(window, &QQuickWindow::frameSwapped, this, [this] {
            reposition();
            emit shellPresented();
        });
        connect(window, &QWindow::screenChanged, this, &OnboardingFrames::followScreen);
        connect(window, &QWindow::activeChanged, this, &OnboardingFrames::reposition);
        connect(window, &QWindow::windowStateChanged, this, &OnboardingFrames::reposition);
    }
    followScreen(window ? window->screen() : nullptr);
    emit windowChanged();
}

QQuickWindow* OnboardingFrames::indicator() const
{
    return m_indicator;
}

void OnboardingFrames::setIndicator(QQuickWindow* indicator)
{
    if (m_indicator == indicator)
        return;
    if (m_indicator) {
        m_indicator->removeEventFilter(this);
        disconnect(m_indicator, nullptr, this, nullptr);
    }
    m_indicator = indicator;
    if (indicator) {
        serialiseFrames(indicator);
        indicator->installEventFilter(this);
        connectFirstTime(indicator, &QQuickWindow::frameSwapped, this, [this] { emit indicatorPresented(); });
        connect(indicator, &QWindow::widthChanged, this, &OnboardingFrames::reposition);
        connect(indicator, &QWindow::heightChanged, this, &OnboardingFrames::reposition);
        connect(indicator, &QWindow::visibleChanged, this, &OnboardingFrames::reposition);
        connect(indicator, &QWindow::windowStateChanged, this, &OnboardingFrames::reposition);
        // With vertical sync off the indicator would render as fast as it can, and its animators, which
        // the scene graph advances by one refresh interval a frame, would run that much too fast.
        m_indicatorPacer->setIntervalNs(refreshIntervalNs());
        connect(indicator, &QQuickWindow::frameSwapped, this,
                [pacer = m_indicatorPacer] { pacer->holdUntilSlot(); }, Qt::DirectConnection);
        connect(indicator, &QQuickWindow::afterAnimating, this, [pacer = m_indicatorPacer] { pacer->release(); },
                Qt::DirectConnection);
    }
    reposition();
    emit indicatorChanged();
}

QQuickItem* OnboardingFrames::anchor() const
{
    return m_anchor;
}

void OnboardingFrames::setAnchor(QQuickItem* anchor)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_anchorConnections))
        disconnect(connection);
    m_anchorConnections.clear();
    m_anchor = anchor;
    // A move anywhere up the chain moves the anchor on screen.
    for (QQuickItem* item = anchor; item; item = item->parentItem()) {
        m_anchorConnections << connect(item, &QQuickItem::xChanged, this, &OnboardingFrames::reposition)
                            << connect(item, &QQuickItem::yChanged, this, &OnboardingFrames::reposition)
                            << connect(item, &QQuickItem::widthChanged, this, &OnboardingFrames::reposition)
                            << connect(item, &QQuickItem::heightChanged, this, &OnboardingFrames::reposition);
    }
    reposition();
    emit anchorChanged();
}

QSizeF OnboardingFrames::indicatorSize() const
{
    return m_indicatorSize;
}

void OnboardingFrames::setIndicatorSize(const QSizeF& size)
{
    if (m_indicatorSize == size)
        return;
    m_indicatorSize = size;
    reposition();
    emit indicatorSizeChanged();
}

void OnboardingFrames::requestFrame(int ticket)
{
    m_pendingTicket.exchange(ticket);
    if (m_window)
        m_window->update();
}

void OnboardingFrames::reposition()
{
    if (!m_window || !m_indicator || !m_anchor || minimised(m_window) || minimised(m_indicator))
        return;
    const QPointF centre = m_anchor->mapToGlobal(QPointF(m_anchor->width() * 0.5, m_anchor->height() * 0.5));
    const QSize size = m_indicatorSize.isEmpty() ? m_indicator->size() : m_indicatorSize.toSize();
    // std::lround takes halves away from zero.
    const QRect geometry(int(std::lround(centre.x() - size.width() * 0.5)),
                         int(std::lround(centre.y() - size.height() * 0.5)), size.width(), size.height());
    if (m_indicator->geometry() != geometry)
        m_indicator->setGeometry(geometry);
    if (m_window->isActive() && m_indicator->isVisible())
        m_indicator->raise();
}

QUrl OnboardingFrames::meshSource(QObject* model) const
{
    if (!model)
        return {};
    const QUrl source = model->property("source").toUrl();
    if (source.toString().startsWith(QLatin1Char('#')))
        return source;
    if (const QQmlContext* context = qmlContext(model))
        return context->resolvedUrl(source);
    return source;
}

bool OnboardingFrames::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_indicator) {
        // Hidden while minimised, the indicator keeps that state, and would map iconified, which minimises
        // its transient parent again. It shows restored.
        if (event->type() == QEvent::Show && minimised(m_indicator))
            m_indicator->setWindowStates(Qt::WindowNoState);
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Expose:
    case QEvent::ScreenChangeInternal:
        // Once now and once more when the window's geometry has settled.
        reposition();
        QTimer::singleShot(0, this, &OnboardingFrames::reposition);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The window's and indicator's frames, and those of the program's other windows (at the first start the
// editor draws unseen while the scene loads), enter the driver one at a time.
void OnboardingFrames::serialiseFrames(QQuickWindow* window)
{
    SerialFrames::add(window);
    for (QWindow* other : QGuiApplication::topLevelWindows())
        SerialFrames::add(qobject_cast<QQuickWindow*>(other));
}

// A change of the screen's scale moves the anchor on screen as a change of screen does.
void OnboardingFrames::followScreen(QScreen* screen)
{
    disconnect(m_screenConnection);
    if (screen)
        m_screenConnection = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                     &OnboardingFrames::reposition);
    reposition();
}

void OnboardingFrames::synchronizationStarted()
{
    m_frameTicket = m_pendingTicket.exchange(0);
    m_syncStartNs = steadyNowNs();
}

void OnboardingFrames::renderingEnded()
{
    m_frameWorkMs = double(steadyNowNs() - m_syncStartNs) / 1e6;
}

void OnboardingFrames::frameEnded()
{
    if (m_frameTicket == 0)
        return;
    QMetaObject::invokeMethod(
        this, [this, ticket = m_frameTicket, workMs = m_frameWorkMs] { emit frameCompleted(ticket, workMs); },
        Qt::QueuedConnection);
}
