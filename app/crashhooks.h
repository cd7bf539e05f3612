#pragma once

class AnalyticsService;

// Turns a fatal Qt message and an unhandled exception into a crash report of the analytics service
// before the process ends. Every message still reaches the output it went to before.
namespace CrashHooks {

// Sets the service that receives the reports, then installs the message and terminate handlers.
void install(AnalyticsService* analytics);
// Right before the service is destroyed: later crashes reach the output only.
void forgetAnalytics();

}
