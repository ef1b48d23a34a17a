#pragma once

class QWindow;

// Keeps a window out of the taskbar and the pager. On X11 the hints must be on
// the native window before it is mapped, and again after Qt re-creates it;
// call this from the window's show and native-window-change events. Does
// nothing on other platforms.
void SetSkipTaskbar(QWindow* window);

// Whether the program runs on an X11 display.
bool IsX11();
