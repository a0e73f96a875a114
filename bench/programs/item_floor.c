/* The least `tvw status <id>` must do: list the workstreams once, comparing
   each name with the reference, and read the one status file it names. With
   `set`, the least `tvw status set <id> ...` must do instead of the plain
   read: lock the file, read it and replace it whole through a flushed
   temporary file, as every change is written.

   item_floor WORKSTREAMS ID [set] */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static char block[1 << 16];

/* The one entry named `id` or starting with `id` and a hyphen. */
static int find(const char* directory, const char* id, char* found, size_t size) {
    DIR* listing = opendir(directory);
    if (!listing) return -1;
    const size_t length = strlen(id);
    int matches = 0;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        const char* name = entry->d_name;
        if (strncmp(name, id, length) == 0 && (name[length] == '\0' || name[length] == '-')) {
            ++matches;
            snprintf(found, size, "%s/%s/STATUS.md", directory, name);
        }
    }
    closedir(listing);
    return matches == 1 ? 0 : -1;
}

static ssize_t read_whole(int fd) {
    ssize_t length = 0;
    for (ssize_t count; (count = read(fd, block + length, sizeof block - (size_t)length)) > 0;) length += count;
    return length;
}

/* Rewrites the file with what was read, as a change writes it. */
static int replace(const char* path, int fd, ssize_t length) {
    char folder[4096], temporary[4200], link[64];
    snprintf(folder, sizeof folder, "%s", path);
    *strrchr(folder, '/') = '\0';
    struct stat info;
    if (fstat(fd, &info) != 0) return -1;
    const int out = open(folder, O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (out < 0 || write(out, block, (size_t)length) != length || fsync(out) != 0 ||
        fchmod(out, info.st_mode & 07777) != 0)
        return -1;
    snprintf(link, sizeof link, "/proc/self/fd/%d", out);
    snprintf(temporary, sizeof temporary, "%s.tmp-floor", path);
    if (linkat(AT_FDCWD, link, AT_FDCWD, temporary, AT_SYMLINK_FOLLOW) != 0) return -1;
    close(out);
    return rename(temporary, path);
}

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && strcmp(argv[3], "set") != 0)) {
        fputs("usage: item_floor WORKSTREAMS ID [set]\n", stderr);
        return 2;
    }
    char path[4096];
    if (find(argv[1], argv[2], path, sizeof path) != 0) {
        fprintf(stderr, "item_floor: no single workstream %s\n", argv[2]);
        return 1;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    if (argc == 4 && flock(fd, LOCK_EX) != 0) return 1;
    const ssize_t length = read_whole(fd);
    if (length < 0) return 1;
    if (argc == 4 && replace(path, fd, length) != 0) {
        fprintf(stderr, "item_floor: cannot replace %s\n", path);
        return 1;
    }
    close(fd);
    return 0;
}
