#pragma once

// Opens the dialog "Customize filter by deadline". Returns true and the number
// of days when it is closed with OK; false when it is cancelled.
bool ShowDueByDialog(int& days);
