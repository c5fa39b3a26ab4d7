#pragma once

#include <string>

// Puts an empty folder of the test's own in place of /sbin, for this process and its children
// only (a private mount namespace), so a test can decide what /sbin/ifconfig is without touching
// the machine. Needs root. Returns an empty text on success, else why it could not.
std::string EnterFakeSbin();
// Undoes EnterFakeSbin and removes the folder.
void LeaveFakeSbin();
// Writes /sbin/ifconfig as a shell script with the given body and mode.
void WriteFakeIfconfig(const std::string& ScriptBody, unsigned Mode = 0755);
