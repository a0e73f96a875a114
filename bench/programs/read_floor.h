/* The least a whole-repository command must do: list each item directory
   once and open, read and close every status file in it, parsing nothing. */
#ifndef TAVRIN_BENCH_READ_FLOOR_H
#define TAVRIN_BENCH_READ_FLOOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* Reads `entry` + `suffix` for every entry of `directory` not starting with
   a dot, each opened relative to the directory ("/STATUS.md" for workstream
   folders, "" for patch files); entries without such a file are skipped.
   Returns the files read, or -1 when the directory cannot be listed. */
long read_floor(const char* directory, const char* suffix);

#ifdef __cplusplus
}
#endif

#endif
