/* The read floor as a program of its own, to set a command's whole run
   (start-up included) against: read_floor DIRECTORY SUFFIX [DIRECTORY SUFFIX]... */
#include <stdio.h>

#include "read_floor.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        fputs("usage: read_floor DIRECTORY SUFFIX [DIRECTORY SUFFIX]...\n", stderr);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (read_floor(argv[i], argv[i + 1]) < 0) {
            fprintf(stderr, "read_floor: cannot list %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
