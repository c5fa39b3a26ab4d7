#pragma once

// The program's start and end around its body: opens the null device on any of descriptors 0, 1
// and 2 that is closed (status 1 when it cannot), initialises the toolkit (which takes its own
// options out of the argument list), creates Application, runs Body, frees Application with the
// forms it owns and returns the exit status. A failure that escapes Body is reported on standard
// error and gives status 1.
int RunProgram(int Argc, char** Argv, void (*Body)());
