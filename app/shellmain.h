#pragma once

// The program's entry: answers the usage, the version and the permission check, or sets up the
// application, builds the application root, runs the event loop and tears everything down in reverse order.
namespace ShellMain {

// Sets the UI's default surface format; runs before the first window.
using SurfaceFormatSetup = void (*)();

// What the application object takes before the application root is built: names, style, icon and settings format.
void setUpApplication();

int run(int argc, char* argv[], SurfaceFormatSetup applySurfaceFormat);

}
