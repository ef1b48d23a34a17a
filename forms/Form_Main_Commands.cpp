// What another start of the program asks of the running one: add an item,
// open the editor for a new one, import a calendar file, show, hide or end
// the note.

#include "common/Common.h"
#include "forms/Form_Main.h"
#include "model/CommandLine.h"
#include "platform/LocaleData.h"
#include "platform/TrayIcon.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

TInstanceReply Refused(std::string reason) {
    return {TInstanceStatus::Refused, std::move(reason)};
}

} // namespace

void TFrmMain::WhenStarted(std::function<void()> action) {
    if (FAfterFirstPaintDone)
        action();
    else
        FAfterStart.push_back(std::move(action));
}

TInstanceReply TFrmMain::RunCommand(const TInstanceRequest& request) {
    switch (request.Command) {
    case TInstanceCommand::Notify:
        InstanceNotify();
        break;
    case TInstanceCommand::Show:
        ShowFromCommand();
        break;
    case TInstanceCommand::Toggle:
        ToggleFromCommand();
        break;
    case TInstanceCommand::Quit:
        // After the answer has gone out; the end saves everything.
        QTimer::singleShot(0, this, &TFrmMain::ExitApp);
        break;
    case TInstanceCommand::New:
        if (QApplication::activeModalWidget()) {
            BringAppToFront();
            return Refused("Tickwell has a window open; close it and try again");
        }
        ShowFromCommand();
        // The editor waits in its own event loop, which the answer must not.
        QTimer::singleShot(0, this, [this] {
            WhenStarted([this] {
                if (!QApplication::activeModalWidget())
                    SpdBtnAddClick();
            });
        });
        break;
    case TInstanceCommand::Import:
        if (QApplication::activeModalWidget()) {
            BringAppToFront();
            return Refused("Tickwell has a window open; close it and try again");
        }
        ShowFromCommand();
        // Its questions and messages wait in their own event loops.
        QTimer::singleShot(0, this, [this, path = request.Title] {
            WhenStarted([this, path] {
                if (!QApplication::activeModalWidget())
                    ImportCalendarFile(path);
            });
        });
        break;
    case TInstanceCommand::Add: {
        auto item = std::make_unique<TToDoItem>();
        std::string error;
        if (!MakeRequestedItem(request, Clock().Now(), *Settings, *CategoryList,
                               SystemDateLocaleData(), *item, error))
            return Refused(error);
        WhenStarted([this, added = item.release()] {
            added->ID = ToDoList->NextFreeID();
            AddNewItem(added, true);
        });
        break;
    }
    }
    return {};
}

void TFrmMain::ShowFromCommand() {
    BringAppToFront();
    if (Settings->RolledUp) {
        Settings->RolledUp = false;
        ApplyRollState();
        emit DataChanged();
    }
}

void TFrmMain::ToggleFromCommand() {
    if (isVisible() && !isMinimized())
        ShowMainWindow(false);
    else
        BringAppToFront();
}
