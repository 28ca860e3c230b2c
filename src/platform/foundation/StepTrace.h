#pragma once
// Timestamps of a program's own steps, for the waits bench's breakdown. Off unless
// QV_STEP_TRACE names a file that already exists as a regular file: each step then
// appends one line "<CLOCK_MONOTONIC ns> <pid> <program> <step>" to it. The file is
// never created, links are not followed, and a failed write is passed over.

// Appends the line for `step` (a short word without blanks) when tracing is on.
void traceStep(const char* step);

// Appends the line for `step` the first time it is called with that `once` flag.
void traceStepOnce(bool& once, const char* step);
