/*
 * Stands in for a scan so that the overlays can be tested without one, and records what they do to
 * their surroundings. The scripted session emits its signals when a test calls its methods; the
 * fixture puts it, a platform object, the history, the analytics and the code service into the QML
 * root context, where QML reaches them by name. A test attaches an engine first, then starts a
 * session, delivers results and reads the records back. A dismissal requested through the window
 * manager returns to the fixture, which hides the windows and ends the session.
 */
#pragma once

#include "barcoderesult.h"
#include "barcodeservice.h"
#include "codehistorymodel.h"
#include "codescanimageprovider.h"
#include "recordinganalytics.h"
#include "urlcatcher.h"
#include "windowgeometry.h"
#include "windowmanager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>

#include <memory>

// A scan session driven by the test: the properties and signals the overlays read, emitted on cue.
class ScriptedCodeScanSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool allDone READ allDone NOTIFY progressChanged)
    Q_PROPERTY(int totalCodes READ totalCodes NOTIFY progressChanged)
    Q_PROPERTY(int autoCopiedScreen READ autoCopiedScreen NOTIFY progressChanged)

public:
    bool active() const { return m_active; }
    bool allDone() const { return m_allDone; }
    int totalCodes() const { return m_totalCodes; }
    int autoCopiedScreen() const { return m_autoCopiedScreen; }

    // All fields are set before either signal goes out, so a binding woken by activeChanged
    // already reads cleared progress and not the totals of the previous scan.
    void begin()
    {
        m_active = true;
        m_allDone = false;
        m_totalCodes = 0;
        m_autoCopiedScreen = -1;
        emit activeChanged();
        emit progressChanged();
    }

    // Leaves allDone, totalCodes and autoCopiedScreen as the scan left them; the next begin()
    // resets them.
    void end()
    {
        m_active = false;
        emit activeChanged();
        emit progressChanged();
    }

    Q_INVOKABLE void deliverBackdrop(int screen, const QString& url) { emit screenBackdropReady(screen, url); }

    // Each code a map of "text", "format", "rect" (in grab pixels) and "url".
    Q_INVOKABLE void deliverResults(int screen, const QVariantList& codes)
    {
        // A key left out of a map is no error: it becomes an empty string, a null rectangle or an
        // empty URL. The totals stay as they are until complete() sets them.
        QVariantList results;
        for (const QVariant& code : codes) {
            const QVariantMap fields = code.toMap();
            BarcodeResult result;
            result.setText(fields.value(QStringLiteral("text")).toString());
            result.setFormat(fields.value(QStringLiteral("format")).toString());
            result.setBoundingRect(fields.value(QStringLiteral("rect")).toRectF());
            result.setUrl(fields.value(QStringLiteral("url")).toUrl());
            results.append(QVariant::fromValue(result));
        }
        emit screenResultsReady(screen, results);
    }

    Q_INVOKABLE void fail(int screen, const QString& reason) { emit screenScanFailed(screen, reason); }

    Q_INVOKABLE void complete(int totalCodes, int autoCopiedScreen)
    {
        m_allDone = true;
        m_totalCodes = totalCodes;
        m_autoCopiedScreen = autoCopiedScreen;
        emit progressChanged();
    }

signals:
    void activeChanged();
    void progressChanged();
    void screenBackdropReady(int screenIndex, const QString& url);
    void screenResultsReady(int screenIndex, const QVariantList& results);
    void screenScanFailed(int screenIndex, const QString& reason);

private:
    bool m_active = false;
    bool m_allDone = false;
    int m_totalCodes = 0;
    int m_autoCopiedScreen = -1;
};

// The platform facade's window calls of the overlays, recorded in order, and an available area that
// leaves a band of the test's choosing at the bottom of each screen, as a dock that reserves space would.
class RecordingPlatform : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int screenGeometryGeneration READ screenGeometryGeneration NOTIFY screenGeometryGenerationChanged)

public:
    int screenGeometryGeneration() const { return m_generation; }

    Q_INVOKABLE void excludeWindowFromCapture(QWindow* window) { note(window, QStringLiteral("exclude")); }
    Q_INVOKABLE void setWindowHidesOnDeactivate(QWindow* window, bool hides)
    {
        note(window, QStringLiteral("hidesOnDeactivate %1").arg(word(hides)));
    }
    Q_INVOKABLE void setWindowMovable(QWindow* window, bool movable)
    {
        note(window, QStringLiteral("movable %1").arg(word(movable)));
    }
    Q_INVOKABLE void setWindowJoinsAllSpaces(QWindow* window, bool joins)
    {
        note(window, QStringLiteral("joinsAllSpaces %1").arg(word(joins)));
    }
    Q_INVOKABLE void setWindowNonActivating(QWindow* window, bool nonActivating)
    {
        note(window, QStringLiteral("nonActivating %1").arg(word(nonActivating)));
    }
    Q_INVOKABLE void recreateNativeWindowAfterHide(QWindow* window) { note(window, QStringLiteral("recreate")); }

    // The band comes off the bottom edge alone: with a band of 60, a 1920x1080 screen at 0,0
    // reports 1920x1020 at 0,0. A null window, or one without a screen, gets the answer for the
    // primary screen.
    Q_INVOKABLE QRect screenAvailableGeometry(QWindow* window) const
    {
        QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        return screen->geometry().adjusted(0, 0, 0, -m_bottomBand);
    }

    // A method called from QML has no change signal, so a binding on screenAvailableGeometry must
    // also read screenGeometryGeneration to be evaluated again. The band is stored before the
    // signal, so that evaluation sees the new one.
    Q_INVOKABLE void setBottomBand(int band)
    {
        m_bottomBand = band;
        ++m_generation;
        emit screenGeometryGenerationChanged();
    }

    Q_INVOKABLE QStringList callsOf(QWindow* window) const { return m_calls.value(window); }
    Q_INVOKABLE void clearCalls() { m_calls.clear(); }

signals:
    void screenGeometryGenerationChanged();

private:
    static QString word(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    void note(QWindow* window, const QString& call) { m_calls[window].append(call); }

    // Keyed by the pointer alone; entries stay until clearCalls(), whatever becomes of the window.
    QHash<QWindow*, QStringList> m_calls;
    int m_bottomBand = 0;
    int m_generation = 0;
};

// The shell's side of a scan with the scripted session: pooled overlays from the real window manager, each
// given its screen before all are shown, every dismissal hiding them and ending the session; and what the
// overlays reached: the clipboard, the code history, analytics and the links handed to the desktop.
class CodeScanFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* session READ session CONSTANT)
    Q_PROPERTY(QObject* platform READ platform CONSTANT)
    Q_PROPERTY(int dismissals READ dismissals NOTIFY dismissalsChanged)

public:
    CodeScanFixture()
        : m_history(m_folder.filePath(QStringLiteral("code_history.json")))
    {
        // The count, the hidden windows and the ended session are all in place before
        // dismissalsChanged, so a listener sees the dismissal finished.
        connect(&m_manager, &WindowManager::codeScanDismissRequested, this, [this] {
            ++m_dismissals;
            m_manager.hideCodeScanWindows();
            m_session.end();
            emit dismissalsChanged();
        });
    }

    // The platform facade is the recording one unless another is given.
    void attach(QQmlEngine* engine, QObject* platform = nullptr)
    {
        m_engine = engine;
        // addImageProvider hands the provider to the engine, which deletes it; m_grabs only
        // borrows it. Each attach() therefore makes a new provider for its engine.
        m_grabs = new CodeScanImageProvider;
        engine->addImageProvider(QStringLiteral("codescan"), m_grabs);
        m_manager.setEngine(engine);
        m_manager.setAnalyticsService(&m_analytics);
        // The context holds plain pointers to members of this fixture, so the fixture has to
        // outlive the QML that reads them. The names are set before the first overlay is created,
        // since its bindings look them up from then on.
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("windowManager"), &m_manager);
        context->setContextProperty(QStringLiteral("codeScanSession"), &m_session);
        context->setContextProperty(QStringLiteral("barcodeService"), &m_barcodes);
        context->setContextProperty(QStringLiteral("codeHistoryModel"), &m_history);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("platformManager"), platform ? platform : &m_platform);
    }

    WindowManager& manager() { return m_manager; }
    ScriptedCodeScanSession& scriptedSession() { return m_session; }
    QObject* session() { return &m_session; }
    QObject* platform() { return &m_platform; }
    int dismissals() const { return m_dismissals; }

    // Every screen of the session gets its pooled window, then all are shown, as the shell does.
    Q_INVOKABLE void startSession(int screens, int cursorScreen)
    {
        m_session.begin();
        for (int slot = 0; slot < screens; ++slot) {
            QObject* overlay = m_manager.ensureCodeScanWindow(slot);
            // The engine takes the windows down with it.
            overlay->setParent(m_engine);
            overlay->setProperty("screenIndex", slot);
            const QList<QScreen*> all = QGuiApplication::screens();
            // A slot past the last real screen takes the first screen's geometry: with one screen,
            // slots 0, 1 and 2 all get the same rectangle. This lets a test run several overlays
            // on a single-screen server.
            overlay->setProperty("screenGeometry", QRectF(all.value(slot, all.first())->geometry()));
            WindowGeometry::instance()->coverScreen(qobject_cast<QWindow*>(overlay), slot);
        }
        m_manager.showCodeScanWindows(screens, cursorScreen);
    }

    // Sets the parent here too, since a test may ask for a slot that startSession() did not
    // prepare; the fixture has given such a window no screen.
    Q_INVOKABLE QObject* overlay(int slot)
    {
        QObject* found = m_manager.ensureCodeScanWindow(slot);
        found->setParent(m_engine);
        return found;
    }

    // A grab of that pixel size stored for the screen, as the session stores it; returns its address.
    Q_INVOKABLE QString storeGrab(int screen, int width, int height)
    {
        QImage grab(width, height, QImage::Format_RGB32);
        grab.fill(Qt::white);
        m_grabs->setImage(screen, grab);
        // The running number makes each address new. QML caches images by URL, so without it a
        // second grab for the same screen could show the first one's pixels. On a new fixture, two
        // grabs for screen 0 end in 0?1 and 0?2.
        return QStringLiteral("image://codescan/%1?%2").arg(screen).arg(++m_grabNumber);
    }
    Q_INVOKABLE bool isAnyOverlayActive() const { return m_manager.isAnyCodeScanWindowActive(); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void clearClipboard() const { QGuiApplication::clipboard()->clear(); }

    Q_INVOKABLE QVariantList analyticsEvents() const
    {
        QVariantList events;
        for (const RecordingAnalytics::Event& event : m_analytics.events())
            events.append(QVariantMap{{QStringLiteral("name"), event.name},
                                      {QStringLiteral("properties"), event.segmentation}});
        return events;
    }

    // Each entry is the payload, a bar and the format, in the model's row order: payload abc with
    // format QR gives abc|QR.
    Q_INVOKABLE QStringList historyEntries() const
    {
        QStringList entries;
        for (int row = 0; row < m_history.rowCount(); ++row) {
            const QModelIndex index = m_history.index(row);
            entries.append(index.data(CodeHistoryModel::PayloadRole).toString() + QLatin1Char('|')
                           + index.data(CodeHistoryModel::FormatRole).toString());
        }
        return entries;
    }

    Q_INVOKABLE QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl& url : m_urls.opened)
            urls.append(url.toString());
        return urls;
    }

    // The clipboard and the platform's recorded calls are left alone and have clearing calls of
    // their own. The grab number also runs on, so image addresses do not repeat after a clear.
    Q_INVOKABLE void clearRecords()
    {
        m_analytics.clear();
        m_history.clear();
        m_urls.opened.clear();
        m_dismissals = 0;
        emit dismissalsChanged();
    }

signals:
    void dismissalsChanged();

private:
    // Declared before m_history because members are built in this order and the history's file
    // path is taken from this folder.
    QTemporaryDir m_folder;
    QQmlEngine* m_engine = nullptr;
    CodeScanImageProvider* m_grabs = nullptr;
    int m_grabNumber = 0;
    WindowManager m_manager;
    ScriptedCodeScanSession m_session;
    RecordingPlatform m_platform;
    BarcodeService m_barcodes;
    CodeHistoryModel m_history;
    RecordingAnalytics m_analytics;
    UrlCatcher m_urls{QStringLiteral("https")};
    int m_dismissals = 0;
};
