#pragma once

class QWindow;

// Keeps a window out of the taskbar and the pager. On X11 the hints go on the
// native window before it is mapped; Qt 6.4 replaces that property when it
// maps the window, so call this again once the window is shown (it then asks
// the window manager), and after Qt re-creates the window. Does nothing on
// other platforms. With `skip` false the hints are taken away again, which
// gives the window a taskbar entry.
void SetSkipTaskbar(QWindow* window, bool skip = true);

// What SetSkipTaskbar last asked for this window (on any platform): true
// when the window is to stay out of the taskbar.
bool SkipsTaskbar(const QWindow* window);

// Whether the program runs on an X11 display.
bool IsX11();

// Sends what Qt has queued for the display server now, e.g. a drawing that
// should be seen before a long piece of work. Does nothing off X11.
void FlushDisplay();
