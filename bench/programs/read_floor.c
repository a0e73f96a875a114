/*
 * Walks one directory stream, appends the suffix to each name that does not start with a dot, and
 * opens the result relative to that stream's descriptor. Contents are read into a block and
 * dropped; only the count is kept.
 */
#include "read_floor.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

long read_floor(const char* directory, const char* suffix) {
    DIR* listing = opendir(directory);
    if (!listing) return -1;
    const int at = dirfd(listing);
    const size_t suffix_length = strlen(suffix);
    char block[1 << 16];
    char name[4096];
    long files = 0;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        if (entry->d_name[0] == '.') continue;
        const size_t length = strlen(entry->d_name);
        /* Keeps one byte free for the terminator, which is copied along with the suffix. */
        if (length + suffix_length >= sizeof name) continue;
        memcpy(name, entry->d_name, length);
        memcpy(name + length, suffix, suffix_length + 1);
        const int fd = openat(at, name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        /* One read takes a status file whole; only a file larger than the block needs more. */
        while (read(fd, block, sizeof block) == (ssize_t)sizeof block) {
        }
        close(fd);
        ++files;
    }
    closedir(listing);
    return files;
}
