// File-system access by content path. Every path the engine opens goes
// through resolvePath: '\' becomes '/', and when the exact path is missing
// each component is matched without regard to ASCII letter case, as on the
// file system the content was made on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

std::string resolvePath(const std::string& path);
// fopen on the resolved path. Reading modes fail on anything but a regular file.
std::FILE* openFile(const std::string& path, const char* mode);
// True only for a regular file that opens for reading.
bool isReadableFile(const std::string& path);
bool isDirectory(const std::string& path);
// Creates one directory (its parent must exist); true when it exists afterwards.
bool createDirectory(const std::string& path);
bool deleteFile(const std::string& path);
// Creates a directory and any missing parents; true when it exists afterwards.
bool createDirectories(const std::string& path);

// An exclusive lock on a file (created when missing) that no other process
// can take while this one holds it. The system drops it when the process
// ends, however it ends (the fatal path included), and programs the game
// starts do not inherit it.
enum class FileLock { Taken, HeldElsewhere, Unavailable };
// handle is set when the answer is Taken; Unavailable: the file could not be
// opened or the file system has no locks.
FileLock lockFile(const std::string& path, int& handle);
void unlockFile(int handle);

// prefix + n (at least three digits) + suffix, cut to fit out.
void numberedFileName(const char* prefix, int32_t n, const char* suffix, char* out, size_t capacity);
// The first such name from 1 up that is no readable file; false when every
// number is taken (out then holds the last one tried).
bool firstFreeNumberedFile(const char* prefix, const char* suffix, char* out, size_t capacity);

}  // namespace platform
