/*
 * Supplies tests with small animation files, windows, views and readings from a view's renderer.
 * The constants are JSON descriptions; write() compiles one into a file and returns its URL,
 * addView() loads that URL into a window from showWindow(), and waitFrames() lets frames pass
 * before readings are taken. The renderer readings go through backendOf() and fall back to a fixed
 * value without a RiveRasterBackend.
 */
#include "riveviewfixture.h"

#include "framecounter.h"
#include "riverasterbackend.h"
#include "rivfixture.h"
#include "riveview.h"
#include "rivviewmodelinstance.h"
#include "rivwriter.h"

#include <QFile>
#include <QTest>

namespace riveviewfixture {

namespace {

// Must stay above RedSquare, as must SlideX: constants in one source file are initialised from top
// to bottom, and RedSquare joins these two.
const QByteArray Square = R"({"name": "box", "kind": "shape",
    "paths": [{"kind": "rectangle", "width": 50, "height": 50}], "paints": [{"colour": "#FF0000"}]})";

// A key and its value without enclosing braces, to be spliced into an animation object after a
// comma.
const QByteArray SlideX = R"("keyed": [{"node": "box", "property": "x",
    "keyframes": [{"frame": 0, "value": 0}, {"frame": 60, "value": 50}]}])";

} // namespace

// At 60 fps "slide" lasts 60 / 60 = 1 s and the looping "spin" 600 / 60 = 10 s, with its last
// keyframe already at frame 60; "blink" lasts 0.1 s and has nothing keyed.
const QByteArray RedSquare = R"({"artboards": [{"name": "Main", "width": 100, "height": 100, "nodes": [)" + Square
    + R"(], "animations": [{"name": "slide", "fps": 60, "duration": 60, )" + SlideX + R"(},
        {"name": "spin", "fps": 60, "duration": 600, "loop": "loop", )" + SlideX + R"(},
        {"name": "blink", "fps": 60, "duration": 6}]}]})";

// Each event sets a number of its own, while "last" is written by both up (2) and dragEnd (5) and
// so tells which ran later. Only "down" listens on the small "centre"; the others use "pad".
// Transitions name states by index, 3 being idle and 4 pressed, so setting down to 1 takes "Touch"
// from idle to pressed. "Other" has no listeners.
const QByteArray Listeners = R"({"viewModels": [{"name": "Input",
    "properties": [{"name": "down", "kind": "number"}, {"name": "move", "kind": "number"},
                   {"name": "up", "kind": "number"}, {"name": "exit", "kind": "number"},
                   {"name": "enter", "kind": "number"}, {"name": "dragStart", "kind": "number"},
                   {"name": "dragEnd", "kind": "number"}, {"name": "last", "kind": "number"}],
    "instances": [{"name": "First"}, {"name": "Second"}], "defaultInstance": "First"}],
  "artboards": [{"name": "Main", "width": 100, "height": 100, "defaultViewModel": "Input",
    "nodes": [{"name": "pad", "kind": "shape", "paths": [{"kind": "rectangle", "width": 100, "height": 100}]},
              {"name": "centre", "kind": "shape", "x": 45, "y": 45,
               "paths": [{"kind": "rectangle", "width": 10, "height": 10}]}],
    "animations": [{"name": "idle", "duration": 60, "loop": "loop"}, {"name": "pressed", "duration": 60, "loop": "loop"}],
    "stateMachines": [{"name": "Touch",
        "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
                               {"kind": "animation", "animation": "idle"}, {"kind": "animation", "animation": "pressed"}],
                    "transitions": [{"from": 0, "to": 3},
                                    {"from": 3, "to": 4, "conditions": [{"path": "down", "op": "=", "value": 1}]}]}],
        "listeners": [
          {"target": "centre", "event": "down", "actions": [{"kind": "set", "path": "down", "value": 1}]},
          {"target": "pad", "event": "move", "actions": [{"kind": "set", "path": "move", "value": 1}]},
          {"target": "pad", "event": "up", "actions": [{"kind": "set", "path": "up", "value": 1},
                                                       {"kind": "set", "path": "last", "value": 2}]},
          {"target": "pad", "event": "enter", "actions": [{"kind": "set", "path": "enter", "value": 1}]},
          {"target": "pad", "event": "exit", "actions": [{"kind": "set", "path": "exit", "value": 1}]},
          {"target": "pad", "event": "dragStart", "actions": [{"kind": "set", "path": "dragStart", "value": 1}]},
          {"target": "pad", "event": "dragEnd", "actions": [{"kind": "set", "path": "dragEnd", "value": 1},
                                                            {"kind": "set", "path": "last", "value": 5}]}]},
      {"name": "Other", "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
                                               {"kind": "animation", "animation": "idle"}],
                                    "transitions": [{"from": 0, "to": 3}]}]}]}]})";

// "a" and "b" bind the same key but write 1 and 2, so the number in "key" shows which node took
// the press. "Plain" has no state machine, default view model or focusable node.
const QByteArray Keys = R"({"viewModels": [{"name": "Form",
    "properties": [{"name": "key", "kind": "number"}, {"name": "title", "kind": "string"}]}],
  "artboards": [{"name": "Main", "width": 100, "height": 100, "defaultViewModel": "Form",
    "nodes": [{"name": "a", "kind": "shape", "focusable": true, "paths": [{"kind": "rectangle", "width": 10, "height": 10}]},
              {"name": "b", "kind": "shape", "x": 50, "focusable": true,
               "paths": [{"kind": "rectangle", "width": 10, "height": 10}]},
              {"name": "field", "kind": "text", "y": 50, "focusable": true, "runs": [{"name": "value", "text": ""}]}],
    "animations": [{"name": "idle"}],
    "stateMachines": [{"name": "Form",
        "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
                               {"kind": "animation", "animation": "idle"}], "transitions": [{"from": 0, "to": 3}]}],
        "keyBindings": [{"node": "a", "key": 32, "phase": "press", "actions": [{"kind": "set", "path": "key", "value": 1}]},
                        {"node": "b", "key": 32, "phase": "press", "actions": [{"kind": "set", "path": "key", "value": 2}]}],
        "textInputs": [{"node": "field", "path": "title"}]}]},
    {"name": "Plain", "width": 100, "height": 100, "animations": [{"name": "idle"}]}]})";

// A failure aborts the whole test program. The file is closed, and so flushed, on return, before
// the caller can load the URL.
QUrl write(const QTemporaryDir &folder, const QString &name, const QByteArray &description)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(riv::Writer::write(rivfixture::compile(description))) <= 0)
        qFatal("fixture: cannot write %s", qPrintable(file.fileName()));
    return QUrl::fromLocalFile(file.fileName());
}

// Returns the window even if it is not exposed within 30 s; that case only logs a warning.
std::unique_ptr<QQuickWindow> showWindow(const QSize &size)
{
    auto window = std::make_unique<QQuickWindow>();
    window->setColor(Qt::white);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 30000))
        qWarning("fixture: the window was not exposed");
    return window;
}

// On a timeout QVERIFY marks the test as failed but returns only from this function, so the caller
// runs on.
void waitFrames(QQuickWindow *window, int count)
{
    QVERIFY(FrameCounter::of(window)->waitFrames(count, 30000));
}

RiveView *addView(QQuickWindow *window, const QUrl &source, const QSizeF &size)
{
    auto *view = new RiveView(window->contentItem());
    view->setSize(size);
    view->setSource(source);
    return view;
}

namespace {

// Null both for a view without a backend and for one with another kind, so callers need a single
// check.
const RiveRasterBackend *backendOf(const RiveView *view)
{
    return dynamic_cast<const RiveRasterBackend *>(view->renderBackend());
}

} // namespace

QSize textureSize(const RiveView *view)
{
    const RiveRasterBackend *backend = backendOf(view);
    // (-1, -1) cannot be mistaken for a real texture size, not even an empty one.
    return backend ? backend->textureSize() : QSize(-1, -1);
}

int drawnFrames(const RiveView *view)
{
    const RiveRasterBackend *backend = backendOf(view);
    // Here 0 can mean either no raster backend or nothing drawn.
    return backend ? backend->drawnFrames() : 0;
}

int uploadedFrames(const RiveView *view)
{
    const RiveRasterBackend *backend = backendOf(view);
    return backend ? backend->uploadedFrames() : 0;
}

qint64 paintNanoseconds(const RiveView *view)
{
    const RiveRasterBackend *backend = backendOf(view);
    return backend ? backend->paintNanoseconds() : 0;
}

// Gives -1 when there is no view model or no property of that name, which looks the same as a
// stored -1. The number field is read whatever the property's kind.
double number(const RiveView *view, const char *name)
{
    const riv::Value *value = view->viewModel() ? view->viewModel()->raw()->value(name) : nullptr;
    return value ? value->number : -1;
}

} // namespace riveviewfixture
