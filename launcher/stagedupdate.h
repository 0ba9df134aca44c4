// A staged update: files left in "pelmor_v3400/xx" inside the private temp
// folder replace or join the files of the program folder. Reading the
// folder, planning the moves and making them are three separate steps, so
// the plan can be checked without touching any file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stagedupdate {

// The staging folder, or empty when the private temp folder is unusable.
std::string stagingFolder();

struct StagedEntry {
    std::string name;
    bool regularFile = false;  // not a link, folder or device
    bool ownedByUs = false;
    std::string kind;  // what it is when not a regular file: "a folder", "a symbolic link", ...
};

struct StagingListing {
    bool exists = false;
    // The folder and its parent are real folders of ours that nobody else can
    // write to; anything else is moved nowhere.
    bool trusted = false;
    std::string problem;  // why it is not trusted
    std::vector<StagedEntry> entries;
};

// Lists the staging folder without following links; no recursion.
StagingListing readStagingFolder(const std::string& staging);

struct StagedMove {
    std::string name;
    std::string source;
    std::string destination;
};

// The moves for a listing: every regular file of ours, by name, into
// programFolder. Nothing when the folder is missing or not trusted.
std::vector<StagedMove> planStagedMoves(const StagingListing& listing, const std::string& staging,
                                        const std::string& programFolder);

// One line per entry of a trusted listing that the plan leaves alone, with the reason.
std::vector<std::string> skippedEntries(const StagingListing& listing);

// Writes all of data to fd; the copy goes through it so tests can fail it.
using WriteFn = std::function<bool(int fd, const uint8_t* data, size_t size)>;
bool writeAll(int fd, const uint8_t* data, size_t size);

// Puts a finished copy on the disk before it replaces the old file, so a
// power cut never leaves an empty program behind; tests can fail or watch it.
using SyncFn = std::function<bool(int fd)>;
bool syncToDisk(int fd);

struct MoveReport {
    bool applied = false;               // every move was made (also when there were none)
    std::vector<std::string> moved;     // names installed; empty unless applied
    std::vector<std::string> failed;    // the names that stopped the update
    std::vector<std::string> messages;  // what went wrong, one line per problem
};

// Makes all the moves or none. Every new copy is first written beside its
// destination and put on the disk; then each old file is moved aside and the
// new one renamed into its place. When any step fails, the old files go back
// where they were and the copies are removed, so the program folder is as it
// was before. Staged files are removed only once the whole update is in.
MoveReport applyStagedMoves(const std::vector<StagedMove>& moves, const WriteFn& write = writeAll,
                            const SyncFn& sync = syncToDisk);

}  // namespace stagedupdate
