/*
 * Checks the file layer against the real file system: reads, writes, exclusive creation, locks,
 * listings and types. Tests build trees in a TempDir, call the functions under test, then look at
 * the outcome by other means such as slurp, lstat or std::filesystem, so that a wrong write cannot
 * be hidden by an equally wrong read. Process state such as the umask or the file-size limit is
 * changed only within a scope, or in a child process that is meant to die. The Confined tests run
 * the overloads that take a root and check both the refusal and that nothing outside was touched.
 */
#include "platform/files.h"

#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::files {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::TempDir;

/// Sets the process umask for one test and restores it afterwards.
struct ScopedUmask {
    // The mask in force before this object, which umask() hands back as it sets the new one. The
    // mask belongs to the whole process, so nested objects must end in reverse order for the first
    // value to return.
    mode_t previous;
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
};

// lstat looks at the entry itself, so a link would give its own bits and not its target's. The
// mask 07777 drops the file type and keeps set-user-ID, set-group-ID and sticky next to the nine
// permission bits. A failed lstat gives 0, which no caller here expects, so a missing file fails
// the comparison.
mode_t permission_bits(const path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Root passes the kernel's permission checks whatever the mode bits say, so tests that count on
// EACCES or on a read-only folder skip themselves when this is true.
bool running_as_root() { return ::geteuid() == 0; }

// Directory order is unspecified, so names are sorted before they are compared with an exact list.
// Hidden names are included, so a leftover temporary file would show up.
std::vector<std::string> entry_names(const path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilesRead, ReturnsTheBytesOfValidUtf8) {
    TempDir dir;
    // The same file is overwritten in each round: no bytes at all, CRLF next to LF, and characters
    // of two and four bytes (C3 A9 and F0 9F 98 80). Equality to the last byte shows that line
    // ends are not translated.
    for (const std::string content : {"", "line one\r\nline two\n", "caf\xC3\xA9 \xF0\x9F\x98\x80"}) {
        const auto file = dir.write("file.md", content);
        EXPECT_EQ(files::read_text(file), content);
    }
}

TEST(FilesRead, FailsWithTheSystemErrorOrInvalidUtf8) {
    TempDir dir;
    EXPECT_EQ(files::read_text(dir / "missing.md").error(), os_error(ENOENT));
    EXPECT_EQ(files::read_text(dir / "missing.md").error().message, "No such file or directory (os error 2)");
    // A folder is reported as EISDIR, not with the "not a regular file" that devices and fifos get
    // further down.
    EXPECT_EQ(files::read_text(dir.mkdir("folder")).error(), os_error(EISDIR));

    // The byte FF occurs nowhere in valid UTF-8. It stands after a good first line, so the check
    // has to cover the whole content and not only its start.
    const auto invalid = dir.write("invalid.md", "ok\n\xFF\n");
    const auto result = files::read_text(invalid);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "stream did not contain valid UTF-8");
}

// A file whose size the system tells as 0 still has its content read whole.
TEST(FilesRead, ReadsPastTheSizeTheSystemTells) {
    // procfs reports size 0 for this file, so a read that trusted the size would return nothing.
    // Only the start and the end are checked, since the values between change from run to run.
    const auto status = files::read_text("/proc/self/status");
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_TRUE(status->starts_with("Name:")) << *status;
    EXPECT_TRUE(status->ends_with("\n"));
}

TEST(FilesReadInDirectory, ReadsByRelativeNamesWithTheFailuresOfAPathRead) {
    TempDir dir;
    dir.write("item/STATUS.md", "caf\xC3\xA9\n");
    dir.write("item/invalid.md", "ok\n\xFF\n");
    dir.mkdir("item/folder");
    fs::create_symlink("/dev/zero", dir / "item/zero");
    fs::create_symlink("nowhere", dir / "item/dangling");
    // A fifo without a writer blocks a plain open for reading, and /dev/zero above never ends; a
    // read by relative name has to refuse both without waiting.
    ASSERT_EQ(::mkfifo((dir / "item/fifo").c_str(), 0600), 0);
    const auto directory = files::open_directory(dir.path());
    ASSERT_TRUE(directory) << directory.error().message;

    for (const char* name : {"item/STATUS.md", "item/invalid.md", "item/folder", "item/zero", "item/fifo",
                             "item/dangling", "item/missing", "missing/STATUS.md"}) {
        SCOPED_TRACE(name);
        // The path-based calls serve as the expected value, so contents, errors and types must
        // agree without being spelled out for each name.
        EXPECT_EQ(files::read_text(*directory, name), files::read_text(dir / name));
        EXPECT_EQ(files::exists(*directory, name), files::exists(dir / name));
        EXPECT_EQ(files::status(*directory, name), files::status(dir / name));
    }
    // Agreement alone would also hold if both ways failed alike, so one result is pinned to its
    // real bytes.
    EXPECT_EQ(files::read_text(*directory, "item/STATUS.md"), "caf\xC3\xA9\n");
    EXPECT_EQ(files::open_directory(dir / "item/STATUS.md").error(), os_error(ENOTDIR));
}

// One look tells absence, the type and, for a regular file, the text; only
// a failure other than absence is an error.
TEST(FilesReadInDirectory, FindsTextOrTypeOrNothing) {
    TempDir dir;
    dir.write("item/STATUS.md", "caf\xC3\xA9\n");
    dir.write("item/invalid.md", "ok\n\xFF\n");
    dir.mkdir("item/folder");
    fs::create_symlink("folder", dir / "item/linked");
    fs::create_symlink("nowhere", dir / "item/dangling");
    ASSERT_EQ(::mkfifo((dir / "item/fifo").c_str(), 0600), 0);
    const auto directory = files::open_directory(dir.path());
    ASSERT_TRUE(directory) << directory.error().message;
    // Flattens three layers into one string for the table: a failed Result, a successful but empty
    // optional, and a found entry. The text is used only in the Regular case.
    const auto described = [](const Result<std::optional<files::Found>>& found) -> std::string {
        if (!found) return "error: " + found.error().message;
        if (!*found) return "nothing";
        switch ((*found)->type) {
            case files::FileType::Regular: return "text " + (*found)->text;
            case files::FileType::Directory: return "folder";
            default: return "other";
        }
    };
    // Links are followed, so item/linked counts as a folder and a dangling link as nothing. The
    // last name goes below a regular file, which the system reports as ENOTDIR instead of ENOENT;
    // that is absence too, while bad UTF-8 in an existing file stays an error.
    const std::pair<const char*, std::string> cases[] = {
        {"item/STATUS.md", "text caf\xC3\xA9\n"},
        {"item/invalid.md", "error: stream did not contain valid UTF-8"},
        {"item/folder", "folder"},
        {"item/linked", "folder"},
        {"item/fifo", "other"},
        {"item/dangling", "nothing"},
        {"item/missing", "nothing"},
        {"item/STATUS.md/under-a-file", "nothing"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(described(files::find_text(*directory, name)), expected);
        // A folder opens as one; anything else is no folder to open.
        const auto opened = files::open_directory(*directory, name);
        // The outer result succeeds for every name in the table, even the missing ones and the
        // file that find_text rejects. Only the inner optional tells whether a folder was opened.
        ASSERT_TRUE(opened) << opened.error().message;
        EXPECT_EQ(opened->has_value(), expected == "folder");
    }
}

TEST(FilesList, AVisitEndsAtTheFirstFailureOfTheVisitor) {
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) dir.write(name, "");
    std::size_t visited = 0;
    const auto result = files::visit_directory(dir.path(), [&](const files::DirEntry&) -> Result<> {
        // The counter reaches 2 on the second entry and the visitor fails there, so the third must
        // not be visited. Counting entries instead of naming them keeps the test independent of
        // directory order.
        if (++visited == 2) return fail("stop");
        return {};
    });
    EXPECT_EQ(result.error().message, "stop");
    EXPECT_EQ(visited, 2u);
}

TEST(FilesStatus, SameFileFollowsLinksAndNeedsBothToExist) {
    TempDir dir;
    const auto folder = dir.mkdir("folder");
    fs::create_directory_symlink(folder, dir / "link");
    // Identity is that of the target, so different spellings match, be it through a link or with a
    // trailing dot.
    EXPECT_TRUE(files::same_file(folder, dir / "link"));
    EXPECT_TRUE(files::same_file(folder / ".", folder));
    EXPECT_FALSE(files::same_file(folder, dir.path()));
    // Equal spelling is not enough: both lookups must succeed before two paths can be the same
    // file.
    EXPECT_FALSE(files::same_file(dir / "missing", dir / "missing"));
}

struct NotRegularCase {
    std::string name;
    // Builds the path to read inside the running test's own folder. It is a function because the
    // parameters are created before that test's TempDir exists.
    std::function<path(const TempDir&)> make;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in place
    // of the raw bytes of the struct.
    friend void PrintTo(const NotRegularCase& c, std::ostream* out) { *out << c.name; }
};

// The result becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, so case names must be unique and free of spaces.
std::string not_regular_name(const ::testing::TestParamInfo<NotRegularCase>& info) { return info.param.name; }

class FilesReadNotRegular : public ::testing::TestWithParam<NotRegularCase> {};

// Each of these once made a status listing allocate until it died or wait forever.
TEST_P(FilesReadNotRegular, FailsAtOnceWithoutReading) {
    TempDir dir;
    // For the fifo or /dev/zero a regression would show as a hang or as growing memory, not as a
    // failed check, because the call would not come back.
    const auto result = files::read_text(GetParam().make(dir));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "not a regular file");
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesReadNotRegular,
    ::testing::Values(
        NotRegularCase{"LinkToDevZero",
                       [](const TempDir& dir) {
                           // The name looks like an ordinary status file; the type that counts is
                           // that of the link's target.
                           fs::create_symlink("/dev/zero", dir / "STATUS.md");
                           return dir / "STATUS.md";
                       }},
        NotRegularCase{"DevNull", [](const TempDir&) { return path("/dev/null"); }},
        NotRegularCase{"FifoWithoutWriter",
                       [](const TempDir& dir) {
                           ::mkfifo((dir / "STATUS.md").c_str(), 0600);
                           return dir / "STATUS.md";
                       }}),
    not_regular_name);

TEST(FilesWrite, CreatesANewFileWithTheUmaskAppliedTo0666) {
    TempDir dir;
    // The umask must be set before the write, as the mode is fixed when the file is created: 0666
    // without the bits of 027 leaves 0640.
    ScopedUmask mask(027);
    const auto file = dir / "new.md";
    ASSERT_TRUE(files::write_text(file, "hello\n"));
    EXPECT_EQ(slurp(file), "hello\n");
    EXPECT_EQ(permission_bits(file), 0640u);
}

TEST(FilesWrite, TruncatesAndKeepsPermissionBits) {
    TempDir dir;
    const auto file = dir.write("old.md", "a much longer old content\n");
    // Under a common umask such as 022 a newly created file would get 0644. Finding 0600 after the
    // write shows that the old mode was carried over.
    fs::permissions(file, fs::perms(0600));
    ASSERT_TRUE(files::write_text(file, "short\n"));
    EXPECT_EQ(slurp(file), "short\n");
    EXPECT_EQ(permission_bits(file), 0600u);

    // Empty text is a real write that has to cut the file to zero length, not a case to skip.
    ASSERT_TRUE(files::write_text(file, ""));
    EXPECT_EQ(slurp(file), "");
}

TEST(FilesWrite, WritesThroughASymbolicLink) {
    TempDir dir;
    const auto target = dir.write("target.md", "old\n");
    const auto link = dir / "link.md";
    // The relative target resolves from the link's own folder. Moving a new file onto the link's
    // name would replace the link and leave target.md old, so both are checked after the write.
    fs::create_symlink("target.md", link);

    ASSERT_TRUE(files::write_text(link, "new\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(target), "new\n");
}

TEST(FilesWrite, WritesAWritableFileInAReadOnlyDirectory) {
    if (running_as_root()) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const auto locked = dir.mkdir("locked");
    const auto file = dir.write("locked/file.md", "old\n");
    // Mode 0555 forbids new names in the folder, so no temporary file can be placed beside
    // file.md, while the file itself stays writable. The write has to succeed without one there.
    fs::permissions(locked, fs::perms(0555));

    const auto result = files::write_text(file, "new\n");
    // Permissions come back before the assertion, which leaves the test on failure; entries of a
    // folder without write permission cannot be deleted.
    fs::permissions(locked, fs::perms(0755));
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(slurp(file), "new\n");
    EXPECT_EQ(fs::directory_iterator(locked)->path().filename(), "file.md");
}

TEST(FilesWrite, FailsWithTheSystemErrorAndCreatesNothing) {
    TempDir dir;
    const auto not_a_directory = dir.write("plain.md", "keep\n");

    // write_text makes the file but not its parent folders, and the failed attempt must not leave
    // one behind.
    EXPECT_EQ(files::write_text(dir / "missing" / "file.md", "x").error(), os_error(ENOENT));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(files::write_text(not_a_directory / "file.md", "x").error(), os_error(ENOTDIR));
    EXPECT_EQ(slurp(not_a_directory), "keep\n");
    EXPECT_EQ(files::write_text(dir.mkdir("folder"), "x").error(), os_error(EISDIR));
}

TEST(FilesWrite, AFailedReplacementLeavesTheOldContentAndNoTemporaryFile) {
    TempDir dir;
    const auto file = dir.write("doc.md", "precious\n");
    // A file-size limit makes the write fail half-way, as a full disk would.
    Result<> result;
    {
        // The inner block keeps the limit to the write alone, and the result lives outside it so
        // that it can be checked afterwards. The text has 65536 bytes, sixteen times the 4096
        // allowed, so it cannot be written whole.
        testing::FileSizeLimit full_disk(4096);
        result = files::write_text(file, std::string(64 * 1024, 'x'));
    }

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), os_error(EFBIG));
    EXPECT_EQ(slurp(file), "precious\n");
    // Counting entries catches a leftover under whatever name it was given.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FilesWrite, ANewFileThatCannotBeWrittenWholeIsNotLeftBehind) {
    TempDir dir;
    const auto file = dir / "0001-p.md";
    Result<> result;
    {
        testing::FileSizeLimit full_disk(4096);
        result = files::write_text(file, std::string(64 * 1024, 'x'));
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), os_error(EFBIG));
    // There was no file before, so undoing the write means an empty folder, not a 0001-p.md cut
    // off at 4096 bytes.
    EXPECT_EQ(entry_names(dir.path()), std::vector<std::string>{});
}

/// Writes far past a small file-size limit whose signal ends the process,
/// as a kill in the middle of the write would.
void write_until_killed(const path& file) {
    // A core limit of zero keeps the fatal signal from leaving a core file.
    rlimit no_core{};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // With SIGXFSZ ignored, the write would merely fail with EFBIG, so the default action, which
    // ends the process, is set explicitly.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limited{};
    ::getrlimit(RLIMIT_FSIZE, &limited);
    // Only the soft limit is lowered. setrlimit sets both limits at once, so the hard one is read
    // first and passed back unchanged.
    limited.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    (void)files::write_text(file, std::string(64 * 1024, 'x'));
    // Reached only if the write returned after all. The process then exits normally instead of by
    // a signal, and KilledBySignal fails the test.
    std::_Exit(0);
}

// A temporary file left by a killed write would be listed as one more item.
TEST(FilesWriteDeathTest, AWriteKilledHalfWayLeavesNoTemporaryFile) {
    TempDir dir;
    const auto file = dir.write("0001-p.md", "precious\n");
    // The statement runs in a child process, so the limit and the signal end only that one. A
    // killed process cannot clean up after itself, so a temporary file that had a name in the
    // folder would still be there for entry_names to find.
    EXPECT_EXIT(write_until_killed(file), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(entry_names(dir.path()), std::vector<std::string>{"0001-p.md"});
    EXPECT_EQ(slurp(file), "precious\n");
}

TEST(FilesWrite, ReplacesWithoutLeavingTemporaryFiles) {
    TempDir dir;
    const auto file = dir.write("doc.md", "old\n");
    ASSERT_TRUE(files::write_text(file, "new\n"));
    // The second write meets a file that is itself the result of a write, so a leftover from the
    // first that got in its way would show here.
    ASSERT_TRUE(files::write_text(file, "newer\n"));
    EXPECT_EQ(slurp(file), "newer\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FilesWrite, FailsOnAReadOnlyFile) {
    if (running_as_root()) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const auto file = dir.write("read-only.md", "keep\n");
    // The folder stays writable, so the system would permit putting a new file in the old one's
    // place. The write must respect the file's own mode instead and fail with EACCES.
    fs::permissions(file, fs::perms(0444));
    EXPECT_EQ(files::write_text(file, "x").error(), os_error(EACCES));
    EXPECT_EQ(slurp(file), "keep\n");
}

/// Whether someone else holds `file`'s lock: one more open of it cannot take it.
bool locked_by_another(const path& file) {
    // flock locks belong to an open file description and not to the process, so a second open in
    // this same process competes with the lock under test. LOCK_NB makes the attempt report
    // EWOULDBLOCK rather than wait.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // errno is read before close, which may change it. A free lock is taken here and let go again
    // by the close, so the probe does not keep it.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

TEST(FilesLock, HeldAcrossAMoveUntilTheLastHolderGoes) {
    TempDir dir;
    const auto file = dir.write("status.yaml", "");
    std::optional<FileLock> held;
    {
        auto locked = lock_exclusive(file);
        ASSERT_TRUE(locked) << locked.error().message;
        // The lock moves to held, then locked is destroyed at the end of the block. Its destructor
        // must see that it no longer owns the lock, or the file would be released early.
        held.emplace(std::move(*locked));
    }
    EXPECT_TRUE(locked_by_another(file));  // the moved-from lock let nothing go
    held.reset();
    EXPECT_FALSE(locked_by_another(file));
}

TEST(FilesCreate, CreatesANewFileOnly) {
    TempDir dir;
    ScopedUmask mask(027);
    const auto file = dir / "new.yaml";
    // An existing file is an answer and not an error, so success has two values; errors remain for
    // cases such as a missing parent.
    EXPECT_EQ(files::create_text(file, "first\n"), Creation::Created);
    EXPECT_EQ(slurp(file), "first\n");
    EXPECT_EQ(permission_bits(file), 0640u);

    // Whatever stands at the path stays as it was, a link that leads nowhere too.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    // The dangling link is the subtle case: an ordinary create would follow it and make nowhere,
    // so exclusive creation has to count the link itself as the existing entry.
    for (const auto& taken : {file, dir.mkdir("folder"), dir / "dangling"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(files::create_text(taken, "second\n"), Creation::AlreadyExists);
    }
    EXPECT_EQ(slurp(file), "first\n");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(files::create_text(dir / "missing" / "file.yaml", "x").error(), os_error(ENOENT));
}

TEST(FilesCreate, AFailedWriteLeavesNoFileBehind) {
    TempDir dir;
    Result<files::Creation> result;
    {
        testing::FileSizeLimit full_disk(4096);
        // A shortened file left behind would make the next create_text return AlreadyExists, and
        // its content would never be completed.
        result = files::create_text(dir / "big.json", std::string(64 * 1024, 'x'));
    }

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), os_error(EFBIG));
    EXPECT_FALSE(fs::exists(dir / "big.json"));
}

TEST(FilesCreateDirectories, CreatesMissingParentsAndAcceptsAnExistingDirectory) {
    TempDir dir;
    ScopedUmask mask(022);
    const auto nested = dir / "a" / "b" / "c";
    ASSERT_TRUE(files::create_directories(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    // Intermediate folders get the same mode as the last one: 0777 without the bits of 022 is
    // 0755.
    EXPECT_EQ(permission_bits(dir / "a"), 0755u);
    EXPECT_EQ(permission_bits(nested), 0755u);
    EXPECT_TRUE(files::create_directories(nested));
}

TEST(FilesCreateDirectories, FailsWhereANonDirectoryIsInTheWay) {
    TempDir dir;
    const auto file = dir.write("file", "x");
    EXPECT_FALSE(files::create_directories(file));
    // Here the file stands in the middle of the path, where it would have to act as a folder.
    EXPECT_EQ(files::create_directories(file / "sub").error(), os_error(ENOTDIR));
}

// ---- writes confined to a root ----

/// A root with a folder and a file inside, a file and a folder outside, and
/// links of every kind between them.
struct Confined : ::testing::Test {
    // Declared first, because members are initialised in order and the ones below create their
    // entries in it.
    TempDir dir;
    const fs::path root = dir.mkdir("repo");
    const fs::path outside_file = dir.write("outside.txt", "outside\n");
    const fs::path outside_folder = dir.mkdir("elsewhere");

    void SetUp() override {
        dir.write("repo/inside/doc.md", "inside\n");
        fs::create_symlink(outside_file, root / "to-outside-file");
        fs::create_symlink(outside_folder, root / "to-outside-folder");
        // The target does not exist but the folder around it does, so a write that followed this
        // link would create new.txt outside the root.
        fs::create_symlink("../elsewhere/new.txt", root / "dangling-outside");
        fs::create_symlink("inside/doc.md", root / "to-inside-file");
        fs::create_symlink("inside", root / "to-inside-folder");
        // It takes two links to leave: inside/chain leads to to-outside-file, still within the
        // root, and only that one leads to outside.txt.
        fs::create_symlink("../to-outside-file", root / "inside/chain");
        fs::create_symlink("loop", root / "loop");
    }

    // Expected errors are compared whole, so the wording, the link's path and the absent cause
    // must all match.
    static Error outside(const fs::path& link) {
        return Error{"Symbolic link leads outside the repository: " + link.string(), nullptr};
    }
};

TEST_F(Confined, RefusesWhatLinksLeadOutOfTheRootAndNamesTheLink) {
    // Each pair holds the path asked for and the link the error must name. For
    // to-inside-folder/chain the first link stays inside; the refusal then names chain by the path
    // it was reached through, not to-outside-file, the last link on the way. Missing folders below
    // a link, as in sub/deeper, do not hide it.
    const std::pair<fs::path, fs::path> refused[] = {
        {root / "to-outside-file", root / "to-outside-file"},
        {root / "to-outside-folder/new.txt", root / "to-outside-folder"},
        {root / "to-outside-folder/sub/deeper/new.txt", root / "to-outside-folder"},
        {root / "dangling-outside", root / "dangling-outside"},
        {root / "to-inside-folder/chain", root / "to-inside-folder/chain"},
    };
    for (const auto& [file, link] : refused) {
        SCOPED_TRACE(file);
        EXPECT_EQ(files::confine(root, file).error(), outside(link));
        EXPECT_EQ(files::write_text(root, file, "x\n").error(), outside(link));
        EXPECT_EQ(files::create_text(root, file, "x\n").error(), outside(link));
    }
    EXPECT_EQ(files::create_directories(root, root / "to-outside-folder/a/b").error(),
              outside(root / "to-outside-folder"));
    // No link is involved here: the path itself lies outside, so the message differs and names the
    // path.
    EXPECT_EQ(files::confine(root, dir / "beside.txt").error(),
              (Error{"Path leads outside the repository: " + (dir / "beside.txt").string(), nullptr}));
    // A link to itself neither stays inside nor leads out; resolving it ends in the system's
    // ELOOP.
    EXPECT_EQ(files::confine(root, root / "loop").error(), os_error(ELOOP));

    // An error alone would not prove that nothing was written first, so the outside file and
    // folder are inspected as well.
    EXPECT_EQ(slurp(outside_file), "outside\n");
    EXPECT_TRUE(fs::is_empty(outside_folder));
}

TEST_F(Confined, FollowsLinksThatStayInsideTheRoot) {
    ASSERT_TRUE(files::write_text(root, root / "to-inside-file", "new\n"));
    EXPECT_EQ(slurp(root / "inside/doc.md"), "new\n");
    EXPECT_TRUE(fs::is_symlink(root / "to-inside-file"));
    ASSERT_TRUE(files::write_text(root, root / "to-inside-folder/other.md", "other\n"));
    EXPECT_EQ(slurp(root / "inside/other.md"), "other\n");
    // A root reached through a link of its own is the same root.
    const fs::path linked_root = dir / "linked-repo";
    // The link's path and the root's real path differ as text, so resolving only the file and
    // comparing it with the root as given would wrongly refuse it.
    fs::create_symlink(root, linked_root);
    EXPECT_TRUE(files::confine(linked_root, linked_root / "inside/doc.md"));
    // The path need not exist, so a caller can check a destination before making its folders.
    EXPECT_TRUE(files::confine(root, root / "missing/folder/file.md"));
}

TEST_F(Confined, CreateDirectoriesTellsWhatItMadeAndTheCallerCanTakeItAway) {
    const auto made = files::create_directories(root, root / "inside/a/b");
    ASSERT_TRUE(made);
    // The list runs from the outermost folder inwards and leaves out inside, which was there
    // before. Removal has to go from the back, since a folder must be empty before it can be
    // removed.
    EXPECT_EQ(*made, (std::vector<fs::path>{root / "inside/a", root / "inside/a/b"}));
    // Nothing left to make gives an empty list, so a caller that undoes its own work would not
    // remove folders it did not make.
    EXPECT_EQ(files::create_directories(root, root / "inside/a/b"), std::vector<fs::path>{});
    files::remove_created_directories(*made);
    EXPECT_FALSE(fs::exists(root / "inside/a"));
    EXPECT_TRUE(fs::is_directory(root / "inside"));
    // Through a link that stays inside, to a folder.
    EXPECT_EQ(files::create_directories(root, root / "to-inside-folder"), std::vector<fs::path>{});
    // A file at the end of the path gives EEXIST, a file in the middle ENOTDIR.
    EXPECT_EQ(files::create_directories(root, root / "inside/doc.md").error(), os_error(EEXIST));
    EXPECT_EQ(files::create_directories(root, root / "inside/doc.md/sub").error(), os_error(ENOTDIR));
}

TEST(FilesStatusIfPresent, OnlyAbsenceIsNone) {
    TempDir dir;
    const fs::path file = dir.write("folder/file.txt", "x");
    fs::create_symlink("loop", dir / "loop");
    const auto opened = files::open_directory(dir.path());
    ASSERT_TRUE(opened);
    EXPECT_EQ(files::status_if_present(file), FileType::Regular);
    EXPECT_EQ(files::status_if_present(*opened, "folder/file.txt"), FileType::Regular);
    // Absence comes as two system errors, ENOENT for the missing name and ENOTDIR for a name below
    // a regular file, and both become nullopt.
    for (const char* absent : {"missing", "folder/file.txt/below"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(files::status_if_present(dir / absent), std::nullopt);
        EXPECT_EQ(files::status_if_present(*opened, absent), std::nullopt);
    }
    // A loop leaves the question open rather than showing that nothing is there, so it must not
    // turn into nullopt.
    EXPECT_EQ(files::status_if_present(dir / "loop").error(), os_error(ELOOP));
    EXPECT_EQ(files::status_if_present(*opened, "loop").error(), os_error(ELOOP));
}

TEST(FilesStatus, TellsTypesWithAndWithoutFollowingLinks) {
    TempDir dir;
    const auto file = dir.write("file.md", "x");
    const auto folder = dir.mkdir("folder");
    fs::create_directory_symlink("folder", dir / "to-folder");
    fs::create_symlink("nowhere", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    EXPECT_EQ(files::status(file), FileType::Regular);
    EXPECT_EQ(files::status(folder), FileType::Directory);
    EXPECT_EQ(files::status(dir / "to-folder"), FileType::Directory);
    EXPECT_EQ(files::symlink_status(dir / "to-folder"), FileType::Symlink);
    EXPECT_EQ(files::status(dir / "fifo"), FileType::Other);
    // The same dangling link gives two answers: status follows it and finds nothing, while
    // symlink_status stops at the link.
    EXPECT_EQ(files::status(dir / "dangling").error(), os_error(ENOENT));
    EXPECT_EQ(files::symlink_status(dir / "dangling"), FileType::Symlink);
    EXPECT_EQ(files::symlink_status(dir / "missing").error(), os_error(ENOENT));

    EXPECT_TRUE(files::exists(dir / "to-folder"));
    EXPECT_FALSE(files::exists(dir / "dangling"));
    EXPECT_TRUE(files::is_directory(dir / "to-folder"));
    EXPECT_FALSE(files::is_directory(file));
    EXPECT_TRUE(files::is_regular_file(file));
    EXPECT_FALSE(files::is_regular_file(dir / "fifo"));
    // The yes-or-no calls have no room for an error, so a missing file gives false just like one
    // of another type.
    EXPECT_FALSE(files::is_regular_file(dir / "missing"));
}

TEST(FilesList, ListsEveryEntryButDotAndDotDot) {
    TempDir dir;
    dir.write("list/a.md", "x");
    dir.write("list/.hidden", "x");
    dir.mkdir("list/sub");
    fs::create_symlink("sub", dir / "list" / "link");
    // File names on Linux are bytes and not text: FF is not valid UTF-8, yet the name must come
    // back unchanged.
    const std::string odd_name = "bad\xFFname";
    dir.write(fs::path("list") / odd_name, "x");

    auto entries = files::list_directory(dir / "list");
    ASSERT_TRUE(entries) << entries.error().message;
    // The listing's order is not relied on. Sorting by name puts .hidden first, as the dot comes
    // before the letters.
    std::sort(entries->begin(), entries->end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });

    std::vector<std::pair<std::string, FileType>> found;
    for (const auto& entry : *entries) {
        const auto type = files::entry_type(dir / "list", entry);
        ASSERT_TRUE(type) << entry.name;
        // Where the listing tells the type, it is the entry's own, not the link's target's.
        if (entry.type) {
            EXPECT_EQ(*entry.type, *type) << entry.name;
        }
        found.emplace_back(entry.name, *type);
    }
    const std::vector<std::pair<std::string, FileType>> expected = {
        {".hidden", FileType::Regular}, {"a.md", FileType::Regular}, {odd_name, FileType::Regular},
        {"link", FileType::Symlink},    {"sub", FileType::Directory},
    };
    EXPECT_EQ(found, expected);

    auto empty = files::list_directory(dir.mkdir("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(FilesList, FailsToReadADirectoryThatCannotBeOpened) {
    TempDir dir;
    const auto missing = dir / "missing";
    EXPECT_EQ(files::list_directory(missing).error(), with_cause("Failed to read " + missing.string(), os_error(ENOENT)));

    const auto file = dir.write("file.md", "x");
    EXPECT_EQ(files::list_directory(file).error(), with_cause("Failed to read " + file.string(), os_error(ENOTDIR)));

    // The byte FF is kept in listed names, but in an error message it is shown as the replacement
    // character U+FFFD.
    EXPECT_EQ(files::list_directory(dir / "bad\xFF").error().message, "Failed to read " + dir.path().string() + "/bad\uFFFD");
}

TEST(FilesList, FailsToReadAnUnreadableDirectory) {
    if (running_as_root()) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const auto locked = dir.mkdir("locked");
    fs::permissions(locked, fs::perms::none);
    const auto result = files::list_directory(locked);
    // Access is given back before the check, so the folder can be read and removed whatever the
    // outcome.
    fs::permissions(locked, fs::perms(0755));
    EXPECT_EQ(result.error(), with_cause("Failed to read " + locked.string(), os_error(EACCES)));
}

TEST(FilesEntryType, TrustsTheListingAndAsksTheFileSystemOtherwise) {
    TempDir dir;
    dir.mkdir("sub");
    fs::create_symlink("sub", dir / "link");

    // A known type is not checked again.
    EXPECT_EQ(files::entry_type(dir.path(), DirEntry{"gone", FileType::Directory}), FileType::Directory);
    // Without a type from the listing the entry itself is examined, so the link is a Symlink
    // although its target is a folder.
    EXPECT_EQ(files::entry_type(dir.path(), DirEntry{"link", std::nullopt}), FileType::Symlink);
    EXPECT_EQ(files::entry_type(dir.path(), DirEntry{"sub", std::nullopt}), FileType::Directory);
    // The name accepted above with a type fails without one, which shows when the file system is
    // really asked.
    EXPECT_EQ(files::entry_type(dir.path(), DirEntry{"gone", std::nullopt}).error(), os_error(ENOENT));
}

}  // namespace
}  // namespace tavrin_workflow::files
