// The help and link commands that the extras menu and the tray menu share.
#include "common/Common.h"
#include "forms/Form_About.h"
#include "forms/Form_Main.h"
#include "forms/Form_Tour.h"

#include <QMenu>

#include <string>

void TFrmMain::CreateHelpMenu(QMenu* help) {
    help->addAction(QStringLiteral("User Manual"), this, &TFrmMain::OpenUserManual);
    help->addAction(QStringLiteral("Getting Started Tour"), this, &TFrmMain::OpenTour);
    help->addSeparator();
    help->addAction(QStringLiteral("Product Online"), this, &TFrmMain::OpenWebsite);
    help->addAction(QStringLiteral("Technical Support"), this, &TFrmMain::OpenSupport);
}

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
