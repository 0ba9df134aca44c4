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

// Writes all of data to fd; the copy goes through it so tests can fail it.
using WriteFn = std::function<bool(int fd, const uint8_t* data, size_t size)>;
bool writeAll(int fd, const uint8_t* data, size_t size);

// Puts a finished copy on the disk before it replaces the old file, so a
// power cut never leaves an empty program behind; tests can fail or watch it.
using SyncFn = std::function<bool(int fd)>;
bool syncToDisk(int fd);

struct MoveReport {
    std::vector<std::string> moved;     // names
    std::vector<std::string> failed;    // names
    std::vector<std::string> messages;  // what went wrong, one line per problem
};

// Makes each move: the new copy is written beside the destination and only
// once it is complete does it replace the old file (in one rename); then the
// staged file is removed. A failed move leaves the old file and the staged
// file as they were.
MoveReport applyStagedMoves(const std::vector<StagedMove>& moves, const WriteFn& write = writeAll,
                            const SyncFn& sync = syncToDisk);

}  // namespace stagedupdate
