#pragma once

#include <string>

// The login name of the user running the program; empty when it cannot be read.
std::string CurrentUserName();

// The folder of the running program file, with a trailing '/'.
std::string ProgramFileDir();
std::string ProgramFilePath();

// The user's private runtime folder: $XDG_RUNTIME_DIR, or else a folder of
// our own in the temp folder that only this user can enter. No trailing '/'.
std::string UserRuntimeDir();

// Takes a shared lock on a file of that name in the runtime folder and keeps
// it until the process ends (the start-up "mutex"; nobody tests it).
void HoldInstanceMutex(const std::string& name);

// Creates a folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path, std::string* error = nullptr);
bool IsWritableFolder(const std::string& path);
