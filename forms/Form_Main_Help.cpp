// The help and link commands that the extras menu and the tray menu share.
#include "app/Common.h"
#include "forms/Form_About.h"
#include "forms/Form_Main.h"
#include "forms/Form_Tour.h"

#include <string>

void TFrmMain::OpenUserManual() {
    OpenHelpTopic("::/index.htm");
}

void TFrmMain::OpenTour() {
    ShowTour();
}

void TFrmMain::OpenWebsite() {
    OpenLink(WebsiteAddress);
}

void TFrmMain::OpenSupport() {
    OpenLink(std::string("mailto:") + SupportEmail);
}

void TFrmMain::OpenAbout() {
    ShowAboutBox();
}
