#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

// The few file calls that differ between systems, one implementation per system. Paths are
// the system's own (wide on Windows), so a name in any script reaches the disk unchanged.
namespace os_files {

// An open file for writing; kNoFile when there is none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Creates path as a new file for writing, failing when something of that name is there
// (exists is then true). The file is claimed while a handle to it is open: RemoveUnclaimed
// leaves it alone (on Linux an exclusive lock on it, on Windows its opening without sharing).
FileHandle CreateNewFile(const std::filesystem::path& path, bool& exists);
// Keeps the claim on file once file itself is closed, until ReleaseClaim, so that the claim
// lasts through the replacement that follows the close; kNoFile where a claim cannot outlive
// the close (Windows, where the file is claimed until then).
FileHandle KeepClaim(FileHandle file);
void ReleaseClaim(FileHandle claim);
// Removes the regular file at path unless a process has it claimed; true when it went. A
// read-only mark does not stop it, as for RemoveEntry.
bool RemoveUnclaimed(const std::filesystem::path& path);
// Removes the file, link or empty folder at path (a link itself, never its target); true when
// it went or was not there. A read-only mark, which stops a deletion on Windows alone, does
// not stop it: the program removes only files of its own.
bool RemoveEntry(const std::filesystem::path& path);
// Writes up to size bytes; the number written, or -1 on failure.
std::int64_t WriteSome(FileHandle file, const char* data, std::size_t size);
// Puts the file's bytes on the disk; false when the system could not.
bool FlushToDisk(FileHandle file);
// False when closing reported a failure (an earlier write that failed late).
bool CloseFile(FileHandle file);
// Gives file the access rights of the regular file at from, when there is one.
void CopyAccessRights(FileHandle file, const std::filesystem::path& from);
// Replaces to with from in one step; the replacement is written through to the disk.
bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes a replacement in the folder of path durable where the system needs a call for it.
void SyncFolderOf(const std::filesystem::path& path);
// True when path itself is a symbolic link (or, on Windows, a junction).
bool IsLink(const std::filesystem::path& path);
// What the link at path points to, as stored in it (relative or absolute); false when path
// is no link that can be read.
bool ReadLink(const std::filesystem::path& path, std::filesystem::path& target);
// Tests put in a call that runs in CreateNewFile and RemoveUnclaimed right after the file at
// path was opened and before the claim is checked, where another process may remove the file
// or make a new one of its name; nullptr (the default) runs nothing. Windows, where a file
// opened so cannot lose its name meanwhile, never runs it.
using ClaimRaceHook = void (*)(const std::filesystem::path& path);
void SetClaimRaceHookForTesting(ClaimRaceHook hook);
// The running process's ID.
unsigned long ProcessId();

// Opens the file at path for reading as a C library descriptor (-1 on failure). While it is
// open, others may delete, rename or replace the file (on Windows it is opened sharing reads,
// writes and deletion): a reader never holds up a save or the restart's removal.
int OpenSharedForReading(const std::filesystem::path& path);

// Opens a file for reading by its UTF-8 name, as OpenSharedForReading does: a C stream ("rb")
// or a C library descriptor.
std::FILE* OpenStreamForReading(const char* utf8Path);
int OpenDescriptorForReading(const char* utf8Path);
void CloseDescriptor(int descriptor);

}  // namespace os_files
