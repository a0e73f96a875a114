#include "github/client.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "github/fake_gh.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::github {
namespace {

using testing::FakeGh;

const std::vector<std::string> HEADERS{"-H", "Accept: application/vnd.github+json", "-H",
                                       "X-GitHub-Api-Version: 2022-11-28"};

// The expected command line: `api`, the path, the fixed headers, then the method and input flags,
// if any. The order counts, because the recorded arguments are compared as a list.
std::vector<std::string> argv(std::string_view path, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments{"api", std::string(path)};
    arguments.insert(arguments.end(), HEADERS.begin(), HEADERS.end());
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

class ClientTest : public ::testing::Test {
protected:
    tavrin_workflow::testing::TempDir dir;
    std::filesystem::path root = dir.mkdir("repo");
    FakeGh gh{dir};
    GhClient client{root, gh.bin()};
    RepoRef repo{"acme", "widgets"};

    // On failure this records the message and returns an empty issue, so the calling test goes on
    // and its own comparison fails as well.
    IssueResponse create(std::string title) const {
        auto issue = client.api<IssueResponse>("POST", "/repos/acme/widgets/issues",
                                               text_object({{"title", title}, {"body", "b"}}));
        EXPECT_TRUE(issue) << issue.error().message;
        return issue.value_or(IssueResponse{});
    }
};

TEST_F(ClientTest, PassesTheMethodAndBodyOnlyWhereTheyApply) {
    auto created = create("First");
    // The id is larger than 32 bits can hold (4294967295 at most), so an id cut short anywhere on
    // the way would show.
    EXPECT_EQ(created, (IssueResponse{5000001007, 1, "https://github.com/acme/widgets/issues/1"}));

    auto listed = client.api<std::vector<IssueResponse>>("GET", "/repos/acme/widgets/issues/1/sub_issues");
    ASSERT_TRUE(listed) << listed.error().message;
    EXPECT_TRUE(listed->empty());
    // The method goes through as given: the stand-in, like an HTTP server, knows no "get".
    auto fetched = client.api<json::Value>("get", "/repos/acme/widgets/issues/1");
    ASSERT_FALSE(fetched);
    auto updated = client.update_issue(repo, 1, "T", "B", "closed");
    ASSERT_TRUE(updated) << updated.error().message;
    EXPECT_EQ(*updated, (IssueLink{5000001007, 1, "https://github.com/acme/widgets/issues/1"}));
    EXPECT_EQ(gh.issue(1), (std::pair<std::string, std::string>{"T", "closed"}));

    json::Object link;
    // The link is made with the issue's long id, not with its number 1, which is what appears in
    // paths.
    link.emplace("sub_issue_id", json::Value{std::uint64_t{5000001007}});
    auto second = create("Second");
    auto linked = client.api<json::Value>("POST", "/repos/acme/widgets/issues/2/sub_issues", json::Value{link});
    ASSERT_TRUE(linked) << linked.error().message;

    const auto calls = gh.calls();
    // Guards the loop below, which indexes `expected` by the position of the call.
    ASSERT_EQ(calls.size(), 6u);
    struct Expected {
        std::vector<std::string> argv;
        std::optional<std::string> stdin_text;
    };
    // Only an exact "GET" leaves out `--method`; the lower-case "get" is passed along. `--input -`
    // goes with a body and nothing else, and without one no input is recorded at all, which
    // differs from an empty text. Keys are written in sorted order: `create` gives the title
    // first, but `body` comes first here.
    const std::vector<Expected> expected = {
        {argv("/repos/acme/widgets/issues", {"--method", "POST", "--input", "-"}), R"({"body":"b","title":"First"})"},
        {argv("/repos/acme/widgets/issues/1/sub_issues"), std::nullopt},
        {argv("/repos/acme/widgets/issues/1", {"--method", "get"}), std::nullopt},
        {argv("/repos/acme/widgets/issues/1", {"--method", "PATCH", "--input", "-"}),
         R"({"body":"B","state":"closed","title":"T"})"},
        {argv("/repos/acme/widgets/issues", {"--method", "POST", "--input", "-"}), R"({"body":"b","title":"Second"})"},
        {argv("/repos/acme/widgets/issues/2/sub_issues", {"--method", "POST", "--input", "-"}),
         R"({"sub_issue_id":5000001007})"},
    };
    for (std::size_t index = 0; index < calls.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(calls[index].argv, expected[index].argv);
        EXPECT_EQ(calls[index].stdin_text, expected[index].stdin_text);
        EXPECT_EQ(calls[index].cwd, root.string());
    }
}

TEST_F(ClientTest, WithoutABodyTheChildReadsThisProcesssInput) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string_view text = R"([7, 8, "from our input"])";
    // The text is short enough to fit in the pipe's buffer, so this write returns although nobody
    // reads yet. The write end is closed next, or the child would wait for more input instead of
    // seeing its end.
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    // Keeps a copy of the real standard input. It is put back before the ASSERT further down,
    // which could otherwise leave the test early with the pipe still in its place.
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    gh.fail_next("GET", "/repos/acme/widgets/issues/7", "echo_stdin");
    auto issue = client.api<IssueResponse>("GET", "/repos/acme/widgets/issues/7");
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ASSERT_TRUE(issue) << issue.error().message;
    EXPECT_EQ(*issue, (IssueResponse{7, 8, "from our input"}));
}

TEST_F(ClientTest, ReadsIssueObjectsAndTheirArrayForm) {
    const std::string path = "/repos/acme/widgets/issues/9";
    // The first id is the largest 64-bit value; the second is 2^32 + 1 and would turn into 1 if
    // cut to 32 bits. Keys the client doesn't use may be of any type and may even repeat, such as
    // `title` or the inner `id`. The array form takes id, number and address by position.
    const std::vector<std::pair<std::string, IssueResponse>> cases = {
        {R"({"id": 18446744073709551615, "number": 9, "html_url": "u", "user": {"id": 1, "id": 2}})",
         {18446744073709551615u, 9, "u"}},
        {R"( [4294967297, 9, "u"] )", {4294967297u, 9, "u"}},
        {"\n{\"html_url\": \"\", \"number\": 0, \"id\": 0, \"title\": 1, \"title\": 2}\n\n", {0, 0, ""}},
    };
    for (const auto& [output, expected] : cases) {
        SCOPED_TRACE(output);
        gh.fail_next("GET", path, "output", output);
        auto issue = client.api<IssueResponse>("GET", path);
        ASSERT_TRUE(issue) << issue.error().message;
        EXPECT_EQ(*issue, expected);
    }
}

TEST_F(ClientTest, RefusesOutputOfTheWrongShape) {
    const std::string path = "/repos/acme/widgets/issues/9";
    const std::string message = "Failed to parse GitHub API response for `" + path + "`.";
    // The cases cover empty and non-JSON output, text after the object, each required key missing,
    // a repeated `id`, a negative or fractional id, wrong types, a key in other case, and arrays
    // that are too short or too long. All give one message that names the path.
    for (const std::string output : {
             "", "  \n", "not json", "{\"id\": 1, \"number\": 2, \"html_url\": \"u\"} trailing",
             R"({"id": 1, "number": 2})", R"({"id": 1, "html_url": "u"})", R"({"number": 1, "html_url": "u"})",
             R"({"id": 1, "number": 2, "html_url": "u", "id": 1})", R"({"id": -1, "number": 2, "html_url": "u"})",
             R"({"id": 1.0, "number": 2, "html_url": "u"})", R"({"id": 1, "number": "2", "html_url": "u"})",
             R"({"id": 1, "number": 2, "html_url": null})", R"({"ID": 1, "number": 2, "html_url": "u"})",
             R"([1, 2])", R"([1, 2, "u", 4])", R"(["1", 2, "u"])", "null", "[]",
         }) {
        SCOPED_TRACE(output);
        gh.fail_next("GET", path, "output", output);
        auto issue = client.api<IssueResponse>("GET", path);
        ASSERT_FALSE(issue);
        EXPECT_EQ(issue.error().message, message);
        // The particular reason is kept in the cause, as the message is the same for every case.
        EXPECT_NE(issue.error().cause, nullptr);
    }
    // A list is an array whose every element is an issue; a response that is
    // not used is still read as JSON.
    for (const std::string output : {"{}", R"([{"id": 1, "number": 2, "html_url": "u"}, {"id": 1}])",
                                     R"([{"id": 1, "number": 2, "html_url": "u", "number": 3}])"}) {
        SCOPED_TRACE(output);
        gh.fail_next("GET", path, "output", output);
        auto issues = client.api<std::vector<IssueResponse>>("GET", path);
        ASSERT_FALSE(issues);
        EXPECT_EQ(issues.error().message, message);
    }
    // Even a caller that takes any JSON value gets an error for empty output, since empty text is
    // not JSON.
    gh.fail_next("GET", path, "output", "");
    auto any = client.api<json::Value>("GET", path);
    ASSERT_FALSE(any);
    EXPECT_EQ(any.error().message, message);
}

TEST_F(ClientTest, ReportsAFailedCallWithTheClientsTrimmedErrorText) {
    const std::string path = "/repos/acme/widgets/issues/9";
    const std::string prefix = "GitHub API call failed for `" + path + "`: ";
    struct Case {
        std::string mode;
        std::string stderr_text;
        std::string message;
    };
    // White space goes from both ends while inner line breaks stay. The byte `\xff` is not valid
    // UTF-8 and becomes the replacement character, `\xef\xbf\xbd`. Empty error text leaves just
    // the prefix with its trailing space, and a child killed by a signal is reported like one that
    // exits with an error.
    const std::vector<Case> cases = {
        {"error", "", prefix},
        {"error", "  \tgh: Not Found (HTTP 404)\n", prefix + "gh: Not Found (HTTP 404)"},
        {"error", "line one\nline \xff two\n\n", prefix + "line one\nline \xef\xbf\xbd two"},
        {"signal", "dying\n", prefix + "dying"},
    };
    for (const auto& [mode, stderr_text, message] : cases) {
        SCOPED_TRACE(stderr_text);
        gh.fail_next("PATCH", path, mode, stderr_text);
        auto issue = client.update_issue(repo, 9, "t", "b", "open");
        ASSERT_FALSE(issue);
        EXPECT_EQ(issue.error().message, message);
        // There is no deeper error to point to: the child's own text is already in the message.
        EXPECT_EQ(issue.error().cause, nullptr);
    }
    // GitHub's own answer to an unknown issue, through the stand-in.
    auto missing = client.update_issue(repo, 404, "t", "b", "open");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "GitHub API call failed for `/repos/acme/widgets/issues/404`: "
                                       "gh: Not Found (HTTP 404)");
}

TEST_F(ClientTest, NamesTheProgramAsConfiguredWhenItCannotRun) {
    // An empty name, a name not on the `PATH`, a path to nothing and a folder: none of them can be
    // executed, so each must fail at the start of the process and be named just as configured.
    for (const std::string& bin : {std::string(), std::string("tavrin-no-such-gh"), (dir / "missing/gh").string(),
                                  root.string()}) {
        SCOPED_TRACE(bin);
        GhClient broken{root, bin};
        auto issue = broken.api<IssueResponse>("POST", "/repos/acme/widgets/issues", text_object({{"title", "t"}}));
        ASSERT_FALSE(issue);
        EXPECT_EQ(issue.error().message, "Failed to spawn `" + bin + "`.");
        ASSERT_NE(issue.error().cause, nullptr);
        EXPECT_NE(issue.error().cause->message.find("os error"), std::string::npos);
    }
}

TEST_F(ClientTest, AChildThatLeavesItsInputUnreadFailsTheBodyWrite) {
    // As in both entries, a closed reader makes the write fail instead of ending the process.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    // Larger than a pipe holds, so the write cannot finish before the child is gone.
    const std::string title(1 << 20, 'x');
    gh.fail_next("POST", "/repos/acme/widgets/issues", "close_stdin");
    auto issue = client.api<IssueResponse>("POST", "/repos/acme/widgets/issues", text_object({{"title", title}}));
    ASSERT_FALSE(issue);
    // The failed write is what gets reported, not the child's exit.
    EXPECT_EQ(issue.error().message, "Failed to write request body to `" + gh.bin() + "`.");
    EXPECT_NE(issue.error().cause, nullptr);
    // The signal setting belongs to the whole process, so it is put back for the tests that run
    // after this one.
    std::signal(SIGPIPE, previous);
}

TEST_F(ClientTest, TheSecondaryRateLimitIsWaitedOutAtMostFiveTimes) {
    const std::string path = "/repos/acme/widgets/issues";
    const std::string secondary =
        "gh: You have exceeded a secondary rate limit. Please wait a few minutes before you try again. (HTTP 403)\n";
    const std::string too_many = "gh: Too Many Requests (HTTP 429)\n";
    const std::string primary = "gh: API rate limit exceeded for user ID 1. (HTTP 403)\n";
    // `failures` is how many calls in a row are refused; `calls` and `waits` are what the client
    // is then expected to make of it.
    struct Case {
        std::string stderr_text;
        int failures;
        std::size_t calls;
        std::size_t waits;
        bool succeeds;
    };
    // With five refusals the sixth call succeeds after five waits. With six, that sixth call fails
    // too and its error is returned with no further wait. The primary limit also answers 403 and
    // speaks of a rate limit, yet it is not retried, and neither is a validation error.
    const std::vector<Case> cases = {
        {secondary, 2, 3, 2, true},
        {too_many, 5, 6, 5, true},
        {too_many, 6, 6, 5, false},
        {primary, 1, 1, 0, false},
        {"gh: Validation Failed (HTTP 422)\n", 1, 1, 0, false},
    };
    for (const auto& [stderr_text, failures, calls, waits, succeeds] : cases) {
        SCOPED_TRACE(stderr_text + std::to_string(failures));
        gh.clear_calls();
        gh.fail_times("POST", path, stderr_text, failures);
        std::vector<std::string> notices;
        // The callback collects the notices. A wait of zero keeps the test fast and is also why
        // the notices say "in 0 s".
        GhClient limited{root, gh.bin(), [&](const std::string& line) { notices.push_back(line); },
                         std::chrono::seconds{0}};
        auto issue = limited.api<IssueResponse>("POST", path, text_object({{"title", "t"}}));
        EXPECT_EQ(bool(issue), succeeds);
        if (!issue) {
            EXPECT_EQ(issue.error().message,
                      "GitHub API call failed for `" + path + "`: " + std::string(text::trim_white_space(stderr_text)));
        }
        EXPECT_EQ(gh.calls().size(), calls);
        EXPECT_EQ(notices, std::vector<std::string>(waits, "GitHub rate limit reached; retrying `" + path + "` in 0 s"));
    }
}

TEST_F(ClientTest, AnAnswerAboutAnotherIssueIsRefused) {
    const std::string path = "/repos/acme/widgets/issues/1";
    create("First");
    auto answer = [](std::uint64_t number, std::string_view url) {
        return R"({"id": 7, "number": )" + std::to_string(number) + R"(, "html_url": ")" + std::string(url) + R"("})";
    };
    // `refused_url` is the address the error must show, or nothing where the answer is to be
    // accepted.
    struct Case {
        std::string output;
        std::optional<std::string> refused_url;
    };
    // Owner, repository and number must match those asked for: issue 12 is not issue 1, and
    // `widgets-old` is not `widgets`. The host is not compared, and the case of the names is
    // ignored.
    const std::vector<Case> cases = {
        // A transferred issue, followed by the client as a read at its new place.
        {answer(1, "https://github.com/other/place/issues/1"), "https://github.com/other/place/issues/1"},
        {answer(12, "https://github.com/acme/widgets/issues/12"), "https://github.com/acme/widgets/issues/12"},
        {answer(1, "https://github.com/acme/widgets-old/issues/1"), "https://github.com/acme/widgets-old/issues/1"},
        {answer(1, "not an address"), "not an address"},
        // GitHub compares names without regard to case; Enterprise has hosts of its own.
        {answer(1, "https://github.com/ACME/Widgets/issues/1"), std::nullopt},
        {answer(1, "https://git.example.com/acme/widgets/issues/1"), std::nullopt},
    };
    for (const auto& [output, refused_url] : cases) {
        SCOPED_TRACE(output);
        gh.fail_next("PATCH", path, "output", output);
        auto updated = client.update_issue(repo, 1, "t", "b", "open");
        if (refused_url) {
            ASSERT_FALSE(updated);
            EXPECT_EQ(updated.error().message, "GitHub answered `" + path + "` with another issue: " + *refused_url);
        } else {
            EXPECT_TRUE(updated) << updated.error().message;
        }
    }
}

TEST_F(ClientTest, OutputWithoutEndIsCutOffAtTheCap) {
    // The script prints lines for ever, and `exec` makes `yes` the child itself instead of a
    // process below the shell. The test ends only because the client stops reading at its limit.
    const auto endless = dir.write("endless/gh", "#!/bin/sh\nexec yes\n");
    ::chmod(endless.c_str(), 0755);
    const GhClient flooded{root, endless.string()};
    auto issue = flooded.api<IssueResponse>("GET", "/repos/acme/widgets/issues/1");
    ASSERT_FALSE(issue);
    EXPECT_EQ(issue.error().message, "Failed to parse GitHub API response for `/repos/acme/widgets/issues/1`.");
    ASSERT_NE(issue.error().cause, nullptr);
    // Too much output is reported like any other unreadable response; only the cause tells that
    // the size was the reason.
    EXPECT_EQ(issue.error().cause->message, "The output of the child process exceeds 64 MiB");
}

}  // namespace
}  // namespace tavrin_workflow::github
