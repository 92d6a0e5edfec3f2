// The save file in the user folder (gData->savePath): a sequence of records
// from offset 0, with no header, terminator or checksum. Each record is an
// int32 absolute end offset (the offset of the next record) and a body:
//
//   variable record   masked name, masked value, int32 child count, then the
//                     children's records in order (Var::write / Var::read)
//   wide-text block   the tag "VarUnicode" as a plain one-byte-length text,
//                     int32 entry count, then per entry a masked name and a
//                     UTF-16 text with an int32 unit count (VarUnicode::write)
//
// Masked texts are a length byte and the text's bytes each XORed with
// FileStream::kMask. Every command opens the file, uses it and closes it.
#pragma once
#include <cstdint>

class FileStream;

// The text that opens a wide-text block.
constexpr const char* kWideTextTag = "VarUnicode";
// Record names are compared as read into a buffer of this size.
constexpr int kSaveNameBufferSize = 32;

// A stream to write one new record: append false empties the file (creating
// it) and the record starts at offset 0; append true keeps every byte and
// the record starts at the old end. Appending to a missing file is fatal
// ("File not found [%s]!").
FileStream* openSaveFileForRecord(bool append);
// Writes the end word's placeholder (the record's start offset) and gives
// the start; finishSaveRecord writes the end offset over it.
int32_t beginSaveRecord(FileStream& stream);
void finishSaveRecord(FileStream& stream, int32_t start);

// How a record's first text is read when records are searched.
enum class SaveNameForm { Masked, Plain };

// Walks the records from the start for the first one whose first text, read
// in that form into a 32-byte buffer, equals name. Found: true, with the
// stream just after that record's end word (masked form) or just after the
// text (plain form). The walk stops, not found, at the end of the file, at
// an end word of 0, at an end word that does not lead past its record's
// start (a damaged file could otherwise send it round for ever), or at a
// record whose first text would run past the end of the file.
bool findSaveRecord(FileStream& stream, SaveNameForm form, const char* name);

// True when the variable record at the stream's position, with its whole
// subtree, lies within the file; the position is left unchanged.
bool variableRecordFits(FileStream& stream);
// The same for a wide-text block's entry count and entries.
bool wideTextEntriesFit(FileStream& stream);
