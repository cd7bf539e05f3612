/*
 * Routes fatal Qt messages and C++ termination to one analytics service held in a shared pointer.
 * Each handler loads that pointer once per call; when it is null, messages still reach the
 * previous handler and termination still aborts.
 */
#include "crashhooks.h"

#include "analyticsservice.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace {

// Atomic because Qt messages and terminate can come from any thread.
std::atomic<AnalyticsService*> crashReportAnalytics{nullptr};
QtMessageHandler previousHandler = nullptr;

QString orUnknown(const char* text)
{
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown");
}

void crashMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    AnalyticsService* analytics = crashReportAnalytics.load();
    if (type == QtFatalMsg && analytics) {
        const QString details = QStringLiteral("File: %1:%2\nFunction: %3")
                                    .arg(orUnknown(context.file))
                                    .arg(context.line)
                                    .arg(orUnknown(context.function));
        analytics->recordCrash(message, details, true);
    }
    previousHandler(type, context, message);
}

[[noreturn]] void crashTerminateHandler()
{
    AnalyticsService* analytics = crashReportAnalytics.load();
    if (!analytics)
        std::abort();
    QString text = QStringLiteral("Uncaught C++ exception");
    // Terminate can also run with no exception in flight, for example when a joinable std::thread
    // is destroyed; the general text then stays, as it does for exceptions not derived from
    // std::exception.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            text = QString::fromUtf8(error.what());
        } catch (...) {
        }
    }
    analytics->recordCrash(text, QString(), true);
    std::abort();
}

}

void CrashHooks::install(AnalyticsService* analytics)
{
    // Stored before the handlers go in, so the first crash they see already finds the service.
    crashReportAnalytics.store(analytics);
    previousHandler = qInstallMessageHandler(crashMessageHandler);
    std::set_terminate(crashTerminateHandler);
}

void CrashHooks::forgetAnalytics()
{
    crashReportAnalytics.store(nullptr);
}
