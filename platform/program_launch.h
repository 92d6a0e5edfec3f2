// Starting another program or opening a document when a script asks for it.
//
// The file's path is handed to the new process as one argument of an exec
// call: no shell ever parses it, so nothing in a content text becomes part of
// a command. The new process is detached (the engine never waits for it and
// leaves no zombie), inherits the engine's environment and working directory,
// and gets only the standard input, output and error descriptors.
#pragma once
#include <string>

namespace platform {

// Starts the file at path (UTF-8, resolved as a content path) as a program,
// with its own path as its only argument. False when the file is missing or
// could not be executed.
bool startProgram(const std::string& path);

// Opens the file at path with the desktop's handler for its kind: the first
// "xdg-open" found on PATH, given the file's absolute path as its only
// argument. False when the file is missing or no opener could be started.
bool openDocument(const std::string& path);

}  // namespace platform
