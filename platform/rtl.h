// The run-time library pieces the programs use.
#pragma once
#include <cstddef>

namespace pc {

// 15-bit generator (0..32767), seed 1 until the program calls srand.
int rand();
void srand(unsigned seed);
// 0 .. n-1, the generator's value scaled with 32-bit arithmetic.
int random(int n);

// Far memory: plain allocation, counted against a conventional-memory budget of 600 KB so that
// farcoreleft reports what the program has left.
void* farmalloc(unsigned long size);
void farfree(void* p);
unsigned long farcoreleft();

// Splits a DOS path into drive ("C:"), directory ("\DIR\"), name and extension (".EXT"); any
// output may be null. Returns flags: 1 wildcards, 2 extension, 4 name, 8 directory, 16 drive.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
enum { MAXPATH = 80, MAXDRIVE = 3, MAXDIR = 66, MAXFILE = 9, MAXEXT = 5 };

}  // namespace pc

// Every program defines dos_main; the platform's main sets up the machine, turns argv[0] into
// the DOS path of the program and calls it. Its result is the exit code.
int dos_main(int argc, char** argv);
