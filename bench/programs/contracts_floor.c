/* The least `tvw validate` must do in a repository whose workstreams carry
   contracts: list each item directory once and read every status file and
   every contract file, listing each schemas folder once, parsing nothing.

   contracts_floor WORKSTREAMS PATCHES */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char block[1 << 16];

/* Reads `name`, relative to `at`, whole; returns 0 when it cannot be opened. */
static int read_at(int at, const char* name) {
    const int fd = openat(at, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    while (read(fd, block, sizeof block) == (ssize_t)sizeof block) {
    }
    close(fd);
    return 1;
}

/* Reads the JSON files of the folder `name`, relative to `at`. */
static void read_schemas(int at, const char* name) {
    const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return;
    }
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        const size_t length = strlen(entry->d_name);
        if (length > 5 && strcmp(entry->d_name + length - 5, ".json") == 0) read_at(fd, entry->d_name);
    }
    closedir(listing);
}

/* Calls `each` for every entry of `directory` not starting with a dot. */
static int for_each(const char* directory, void (*each)(int at, const char* name)) {
    DIR* listing = opendir(directory);
    if (!listing) return -1;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        if (entry->d_name[0] != '.') each(dirfd(listing), entry->d_name);
    }
    closedir(listing);
    return 0;
}

static void workstream(int at, const char* name) {
    static const char* const files[] = {"/STATUS.md", "/contracts/openapi.yaml", "/contracts/asyncapi.yaml"};
    char path[4096];
    for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i) {
        if ((size_t)snprintf(path, sizeof path, "%s%s", name, files[i]) < sizeof path) read_at(at, path);
    }
    if ((size_t)snprintf(path, sizeof path, "%s/contracts/schemas", name) < sizeof path) read_schemas(at, path);
}

static void patch(int at, const char* name) { read_at(at, name); }

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: contracts_floor WORKSTREAMS PATCHES\n", stderr);
        return 2;
    }
    if (for_each(argv[1], workstream) != 0 || for_each(argv[2], patch) != 0) {
        fputs("contracts_floor: cannot list an item directory\n", stderr);
        return 1;
    }
    return 0;
}
