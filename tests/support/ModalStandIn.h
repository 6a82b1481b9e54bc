#pragma once
// What a real modal box does to the program's windows while it stands, for the tests' doubles of the
// boxes (the scripted dialogs and printing dialogs):
//   - shown, it takes the activation from the active window (the window beneath is deactivated);
//   - its modal loop, a loop of its own one level below the caller's, delivers what is pending meanwhile:
//     an activation asked for earlier and not yet given, posted calls, queued results, timers due, the
//     deletes of windows closed within that loop;
//   - answered, it closes and the window beneath is activated again, as the window system does.
// The clerk answers the box on top first: a box that stands up over this one is answered and closed
// before answer runs.
// The box is a child of `parent`, as the program's boxes are children of the window they stand over: a
// window freed while its box stands takes the box with it, which ends the program, and fails the test.
#include <functional>

class QWidget;

namespace ModalStandIn {

// Stands a box up over parent (none: a box of its own), runs answer while it stands (after the events
// pending were delivered) and closes it. Outside the main thread of a widget application, and in a child
// process a test forked, only runs answer.
void Stand(const std::function<void()>& answer, QWidget* parent);

}  // namespace ModalStandIn
