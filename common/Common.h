#pragma once

#include "data/Class_CategoryList.h"
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"
#include "data/InstanceMessage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* ApplicationTitle = "Tickwell 2.00";
inline constexpr const char* ProductName = "Tickwell";
inline constexpr const char* ProductVersion = "2.00";
// The running instance's identity; a second start looks for it.
inline constexpr const char* InstanceCaption = "A85577AD-41CD-4254-9492-4CBF7329CF58";
inline constexpr const char* InstanceMutexName = "456A8D99-B39C-4D28-9409-6FC3DE1E23BE";
// The maker's website and support address, shown in the about box and opened
// from the help menus; a packager may point them elsewhere.
inline constexpr const char* WebsiteAddress = "https://tickwell.example.org/";
inline constexpr const char* SupportEmail = "support@tickwell.example.org";

// Folders, each with a trailing '/'.
extern std::string ProgramDir;
extern std::string DataDir;

// The three global data objects, alive from start-up to shutdown.
extern TSettings* Settings;
extern TToDoList* ToDoList;
extern TCategoryList* CategoryList;
extern TCustomColorTable CustomColorTable;

// The per-user data sub-folder, "<user>/", or "All Users/" without a user name.
std::string UserFolderName();

// ProgramDir and DataDir (from ChooseDataDir with this build's installed bin
// folders). Makes the data folder.
void ResolveFolders(const std::string& dataDirOverride);
// The data folder ResolveFolders would choose, without making it.
std::string FindDataDir(const std::string& dataDirOverride);

// The bin folders this build installs the program into: the install prefix's
// and the Debian package's.
std::vector<std::string> InstalledBinDirs();
// True for an installed program: its folder is one of `installedBinDirs`, or
// its manual is in the installed place rather than beside it.
bool IsInstalledProgramDir(const std::string& programDir,
                           const std::vector<std::string>& installedBinDirs);
// The data folder of a program in `programDir`, with a trailing '/'. An
// absolute `dataDirOverride` (from --data-dir) wins. Otherwise a folder named
// after the user beside the program (its build folder, an unpacked copy), as
// long as that folder is writable; never in an installed program's bin folder,
// which root may write too: then $XDG_DATA_HOME/Tickwell/<user>/.
std::string ChooseDataDir(const std::string& programDir, const std::string& dataDirOverride,
                          const std::vector<std::string>& installedBinDirs);

// Creates Settings, the custom colours, ToDoList, CategoryList and Options, in that order.
void CreateGlobals();
// Writes list.cfg, settings.cfg and categories.cfg in that order and frees the
// objects. `write` is false for a second start, which must not write. Returns
// false when a file could not be written (each failure is told on stderr).
bool SaveAndFreeGlobals(bool write);
// Removes what saves cut short (a killed program) left in DataDir. Only the
// running instance may do this: another one could be saving right now.
void RemoveLeftoverSaves();

// Takes the data files' content as it is now as what was read, so that the
// autosave writes only what changes from here on. Costs a formatting of every
// file: the program does it once its window is up, not on the way there.
// False when the current list in the settings was stored for another item
// file than the one read (a save cut short between the two files, or the item
// file replaced from outside): the window should then show every item.
bool TakeDataBaselines();
// Writes the data files whose content changed since they were last written
// (or since TakeDataBaselines). Returns false when a file could not be written.
bool SaveChangedDataFiles();
// Run before the data files' content is taken, so the main window can store
// its current list and its place into the settings first.
void SetBeforeDataSave(std::function<void()> hook);

// Another writer's change to the data files: a sync tool bringing another
// computer's copy. Lists changed on both sides are merged record by record
// (data/ListMerge.h); settings changed here too stay as they are here, and the
// other version is kept as settings.cfg.bak.
struct TOutsideSummary {
    bool Items = false, Categories = false, Settings = false;
    bool SettingsKeptHere = false;
    int Added = 0, Changed = 0, Removed = 0; // what the other side brought
    std::vector<std::string> ConflictTitles; // the losing versions went to list.conflicts.cfg
    std::vector<std::string> KeptTitles;     // deleted elsewhere, changed here: kept
};
struct TOutsideHooks {
    // Before the lists change under the window; false when it cannot take a
    // change now (a dialog is open): nothing is taken or written until it can.
    std::function<bool()> Before;
    std::function<void(const TOutsideSummary&)> After;
};
void SetOutsideHooks(TOutsideHooks hooks);
enum class TOutsideCheck { None, Taken, Deferred };
// Looks at the three files on the disk and takes what another writer put
// there. Every save does this first, so nothing unseen is overwritten.
TOutsideCheck TakeOutsideChanges();
// list.cfg vanished (some sync tools delete a file before they bring it back):
// writes the items back.
bool WriteBackMissingItemFile();
bool ItemFileMissing();
// The copies of list.cfg and categories.cfg that a sync tool left beside them
// (see ConflictCopyOf), oldest name first.
std::vector<std::string> ConflictCopies();
// Merges such a copy into the list or the categories by uid (nothing is known
// of what both started from, so nothing is deleted by it), then moves it into
// the sub-folder "merged". False, with the reason, when it could not be read.
bool MergeConflictCopy(const std::string& path, std::string* error);
// The folder of the data files and the files another writer may change.
std::vector<std::string> WatchedDataFiles();

// Whether a request reached a running instance.
enum class TReach {
    NoInstance, // nobody runs
    Answered,   // the answer is in the reply
    NoAnswer,   // someone runs but did not answer in time
};
// Sends `request` to a running instance, without becoming one, and waits up
// to `replyTimeoutMs` for the answer.
TReach SendToRunningInstance(const TInstanceRequest& request, TInstanceReply& reply,
                             int replyTimeoutMs = 3000);
// Sends `request` to a running instance; when none runs, this process is the
// running instance from now on.
TReach WakeRunningInstance(const TInstanceRequest& request, TInstanceReply& reply);
// What the running instance answers to another start.
void SetInstanceHandler(std::function<TInstanceReply(const TInstanceRequest&)> handler);

// A date-time as the list shows it: Settings->DateTimeFormat with the user's locale.
std::string FormatItemDate(double dateTime);

void OpenLink(const std::string& link);
void OpenHelpTopic(const std::string& topic);

struct QMetaObject;
// Whether a window of `formClass` (or a class derived from it) is open. Either
// way the program comes forward, its open dialog in front.
bool FormAlreadyOpen(const QMetaObject& formClass);
