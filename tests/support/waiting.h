// Seeing a widget's screen while it still waits for a key. The widgets that
// open a window put the screen back before they return, so their window can
// only be seen midway: the widget runs in a child process until it wants a
// key past the end of the script, and the screen and hardware cursor of
// that moment become this process's own.
#pragma once

#include <functional>

// True when the child reached the wait; false when the widget returned
// without wanting another key.
bool RunUntilKeysRunOut(const std::function<void()>& widget);
