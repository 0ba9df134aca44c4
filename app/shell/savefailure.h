// Why a file could not be saved, in the few words a failure notice gives:
// the disk is full, the folder cannot be written, or it is missing, or the
// file written is no longer at its path.
#pragma once

#include <QString>

namespace savefailure {

enum class Cause { DiskFull, FolderNotWritable, FolderMissing, FileGone, Unknown };

// From the system's error of the failed call when it tells (an errno value;
// 0 when not known), else from the state of the file's folder now.
Cause causeFor(const QString& path, int osError = 0);

// "disk full", "folder not writable", "folder missing", "file moved or
// deleted"; empty when unknown.
QString describe(Cause cause);

// The text followed by ": " and the cause in words, when the cause is known.
QString withCause(const QString& text, Cause cause);

// The failure notice for a file: "Could not save <path>: disk full".
QString notice(const QString& path, int osError = 0);

// The notice for a file written whole whose path no longer names it: its
// folder is missing, or the file was moved or deleted.
QString goneNotice(const QString& path);

// The notice for a file of the program's private temporary folder that
// could not be written (a page handed to recognition, the speech preview,
// the single-instance lock): "Could not write to the temporary folder
// <folder>: disk full". The save folder is not to blame then.
QString temporaryNotice(int osError = 0);

// The notice for the settings file: "Settings could not be saved to
// <path>: disk full".
QString settingsNotice(const QString& path);

}  // namespace savefailure
