// The private per-user folder for the lock file, temporary pictures and
// sounds, and the update staging folder: $XDG_RUNTIME_DIR/tavrenix, else
// <temp>/tavrenix-<uid>. Shared /tmp would let another user plant links there.
#pragma once

#include <string>

#include <sys/types.h>

namespace privatetemp {

// Creates the folder (mode 0700) when missing and checks that it is a real
// folder owned by us, not a link. Returns its path without a trailing '/',
// or an empty string when it cannot be made safe.
std::string folder();

// Where the folder is or would be, made or not.
std::string location();

// folder() + "/" + name, or empty when the folder is unusable.
std::string path(const std::string& name);

// The check itself, for a given location: creates it when missing, refuses
// links, folders not owned by owner and non-folders, and tightens its mode
// to 0700. The owner is the running user unless a test names another.
bool ensurePrivateFolder(const std::string& dir, uid_t owner);
bool ensurePrivateFolder(const std::string& dir);

}  // namespace privatetemp
