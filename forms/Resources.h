#pragma once

// Registers the pictures compiled into the program (glyphs and icons). The
// linker drops them from a static library unless someone asks; call this
// before the first picture is loaded. Safe to call more than once.
void InitResources();
