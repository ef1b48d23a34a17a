#pragma once

#include <QPixmap>

class TFrmMain;

// The pictures of the getting-started tour, drawn from the list window's own
// widgets and glyphs with the current settings (colours, fonts, caption), so
// they look like the program the user has in front of them.
struct TTourPictures {
    QPixmap Header;     // 32 x 32, the program's icon
    QPixmap Tray;       // the notification area with the program's icon marked
    QPixmap RolledUp;   // the title strip alone
    QPixmap RolledDown; // the title strip over the top of the column
    QPixmap Buttons;    // the six tool buttons and the two scroll arrows
    QPixmap Item;       // one item with call-outs for its bars and glyphs
};

// `main` gives the title strip and the tool buttons; without one (no list
// window yet) those pictures stay empty.
TTourPictures DrawTourPictures(TFrmMain* main);

// The list window of this program, or null.
TFrmMain* FindMainWindow();
