// Whole files read and written so that no failure leaves a half-written file: a file rewritten
// whole goes to a temporary name beside it, every write checked, and takes the real name by
// renaming only once it is complete; the old file stays until then.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The temporary and the set-aside names of a file: the extension's first character becomes the
// mark ("LMAP.ORG" -> "LMAP.~OR", "pagesave" -> "pagesave.~").
std::string temp_name_for(const char* path, char mark);

// The whole DOS file; false when it cannot be opened or read to its length.
bool read_whole_file(const char* path, std::vector<uint8_t>& out);

// Reads exactly n bytes (in DOS-sized calls); false on a short read or an error.
bool read_exact(int handle, void* buf, unsigned long n);
// Writes exactly n bytes the same way; false on a short write or an error.
bool write_exact(int handle, const void* buf, unsigned long n);

// Writes the DOS file at path anew with these bytes, through the temporary name; neither the
// temporary file nor the old one set aside stays behind. A read-only file is not replaced.
// False with the error text when anything fails, and in in_the_way the file or directory that
// stopped it (the user can put it right and try again); the old file, if any, is then as it was.
bool save_whole_file(const char* path, const void* bytes, size_t size, std::string& error,
                     std::string* in_the_way = nullptr);

// One file of a set saved together: its DOS path and the writer of its contents into the open
// temporary file, false when it could not give them whole (with the reason in error; none
// given means a write fell short: the disk is full).
struct FileToSave {
    const char* path;
    std::function<bool(int handle, std::string& error)> write;
};
// Saves the files together as save_whole_file saves one: each is written whole under its
// temporary name, and only when all are complete do they take their real names. A failure on
// the way leaves every one of them as it was.
bool save_whole_files(const FileToSave* files, size_t count, std::string& error,
                      std::string* in_the_way = nullptr);

// Deletes a DOS file; true when it is gone (or was never there). False with the error text and
// in in_the_way the file or directory that keeps it.
bool delete_file(const char* path, std::string& error, std::string* in_the_way = nullptr);

// Tests: called once the temporary file is complete; returning true stops the save there.
extern bool (*save_interrupt_hook)(const char* temp_path);
