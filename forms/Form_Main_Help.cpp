// The help and link commands that the extras menu and the tray menu share.
#include "common/Common.h"
#include "forms/Form_About.h"
#include "forms/Form_Main.h"
#include "forms/Form_Tour.h"

#include <string>

void TFrmMain::OpenUserManual() {
    OpenHelpTopic("::/index.htm");
}

// Owned by the note while it is shown, so that the dialog stays above it even
// when the note is kept on top and is not the active window (the first start).
void TFrmMain::OpenTour() {
    ShowTour(isVisible() ? this : nullptr);
}

void TFrmMain::OpenWebsite() {
    OpenLink(WebsiteAddress);
}

void TFrmMain::OpenSupport() {
    OpenLink(std::string("mailto:") + SupportEmail);
}

void TFrmMain::OpenAbout() {
    ShowAboutBox(isVisible() ? this : nullptr);
}
