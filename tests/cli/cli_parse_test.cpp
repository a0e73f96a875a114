/*
 * Checks how argument lists become command records, error messages or help texts, for the general
 * commands and for `github`. Tables pair an argument list with what it should give, and each row
 * goes through `parse` on its own, with no state carried between rows. Parsing is tested apart
 * from running: some rows expect a record for a combination that the runner turns down later.
 * Refusals are checked by their first line and, in the main table, by the usage that follows it.
 */
#include "cli/cli_parse.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tavrin_workflow::cli {
namespace {

using Arguments = std::vector<std::string>;

// The typed parameter lets a braced list stand directly as the argument, as in the `github sync
// --help` check at the end.
Result<CommandLine> parse(Arguments arguments) { return parse_command_line(arguments); }

TEST(ParseCommandLine, BuildsTheRecords) {
    // The longer `status set` rows show how options are read. Repeated `--pr` values add up in
    // order, duplicates included: `7` and then `007` give {7, 7}, since leading zeros do not
    // change the number. Options may stand before the item and status. 18446744073709551615 is the
    // largest 64-bit unsigned value and still fits. A value that begins with a dash is given as
    // `--summary=-x`. Right after `status`, `list` is an action, while `new` is an item like any
    // other.
    const std::pair<Arguments, Command> cases[] = {
        {{"init"}, InitCommand{}},
        {{"new", "User Auth"}, NewCommand{"User Auth"}},
        // A required name takes even a command word.
        {{"new", "init"}, NewCommand{"init"}},
        {{"new", "--", "--pr"}, NewCommand{"--pr"}},
        {{"ui"}, UiCommand{}},
        {{"patch", "new", "fix login"}, PatchCommand{PatchNew{"fix login"}}},
        {{"status"}, StatusCommand{}},
        {{"status", "001"}, StatusCommand{"001"}},
        {{"status", "new"}, StatusCommand{"new"}},
        {{"status", "list"}, StatusCommand{.action = StatusList{}}},
        {{"status", "list", "--status", "open"}, StatusCommand{.action = StatusList{"open"}}},
        {{"status", "list", "--status="}, StatusCommand{.action = StatusList{""}}},
        {{"status", "set", "001", "open"}, StatusCommand{.action = StatusSetArgs{.item = "001", .status = "open"}}},
        {{"status", "set", "list", "open"}, StatusCommand{.action = StatusSetArgs{.item = "list", .status = "open"}}},
        {{"status", "set", "001", "done", "--summary", "", "--pr", "7", "--clear-prs", "--pr", "007"},
         StatusCommand{.action = StatusSetArgs{"001", "done", "", {7, 7}, true}}},
        {{"status", "set", "--summary=", "--pr=18446744073709551615", "001", "open"},
         StatusCommand{.action = StatusSetArgs{"001", "open", "", {18446744073709551615u}, false}}},
        {{"status", "set", "001", "open", "--summary=-x"},
         StatusCommand{.action = StatusSetArgs{.item = "001", .status = "open", .summary = "-x"}}},
        // Shapes the runner refuses still read.
        {{"status", "001", "list"}, StatusCommand{"001", StatusList{}}},
        {{"patch", "status"}, PatchCommand{PatchStatusArgs{}}},
        {{"patch", "status", "0001"}, PatchCommand{PatchStatusArgs{"0001"}}},
        {{"patch", "status", "list", "--status", "completed"},
         PatchCommand{PatchStatusArgs{.action = StatusList{"completed"}}}},
        {{"patch", "status", "set", "0001", "open", "--pr", "3"},
         PatchCommand{PatchStatusArgs{.action = StatusSetArgs{.item = "0001", .status = "open", .pr = {3}}}}},
        {{"hooks"}, HooksCommand{}},
        {{"hooks", "--force"}, HooksCommand{true}},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string joined;
        for (const auto& argument : arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        auto parsed = parse(arguments);
        // Stops the test at the first row that is refused, since the lines below dereference the
        // result.
        ASSERT_TRUE(parsed) << parsed.error().message;
        // Help is a success too, so a command must be told from it before `std::get`, which throws
        // on the wrong alternative.
        ASSERT_TRUE(std::holds_alternative<Command>(*parsed));
        // The comparison yields a bare true or false; the traced arguments identify the row when
        // it fails.
        EXPECT_TRUE(std::get<Command>(*parsed) == expected);
    }
}

TEST(ParseCommandLine, RefusesWhatDoesNotRead) {
    // Usage lines shared by several rows. Which one a row expects shows how far reading got:
    // `bogus` alone stops at the top level, `patch bogus` inside `patch`.
    constexpr std::string_view TOP = "Usage: tvw [OPTIONS] [SUBCOMMAND]";
    constexpr std::string_view PATCH = "Usage: tvw patch [OPTIONS] [SUBCOMMAND]";
    constexpr std::string_view SET = "Usage: tvw status set [OPTIONS] workstream status";
    // The reason, then the usage of the command word where reading stopped.
    struct Case {
        Arguments arguments;
        std::string_view reason;
        std::string_view usage;
    };
    // The number rows mark the limits of `--pr`: digits only, so a sign or `0x10` is refused, and
    // 18446744073709551616 is one more than 64 bits hold. `--pr` takes one value at a time, so in
    // `--pr 7 8` the 8 is left over as an extra argument. `--summary` belongs to `set`, so
    // directly under `status` it is refused with the usage of `status`. The empty list is a case
    // too: with no words at all, a subcommand is asked for.
    const Case cases[] = {
        {{}, "A subcommand is required", TOP},
        {{"bogus"}, "not expected: bogus", TOP},
        {{"patch", "bogus"}, "not expected: bogus", PATCH},
        {{"new"}, "name is required", "Usage: tvw new [OPTIONS] name"},
        {{"new", "a", "b"}, "not expected: b", "Usage: tvw new [OPTIONS] name"},
        {{"patch"}, "A subcommand is required", PATCH},
        {{"patch", "new"}, "name is required", "Usage: tvw patch new [OPTIONS] name"},
        {{"hooks", "pre-commit"}, "not expected: pre-commit", "Usage: tvw hooks [OPTIONS]"},
        {{"status", "set", "001"}, "status is required", SET},
        {{"status", "set", "001", "open", "--pr"}, "--pr", SET},
        {{"status", "set", "001", "open", "--pr", "7", "8"}, "not expected: 8", SET},
        {{"status", "set", "001", "open", "--pr", "-1"}, "`-1` is not a pull-request number", SET},
        {{"status", "set", "001", "open", "--pr", "+1"}, "`+1` is not a pull-request number", SET},
        {{"status", "set", "001", "open", "--pr", "0x10"}, "`0x10` is not a pull-request number", SET},
        {{"status", "set", "001", "open", "--pr", "18446744073709551616"},
         "`18446744073709551616` is not a pull-request number", SET},
        {{"status", "set", "001", "open", "list"}, "not expected: list", SET},
        {{"status", "001", "--summary", "x"}, "--summary", "Usage: tvw status [OPTIONS] [workstream] [SUBCOMMAND]"},
        {{"status", "list", "extra"}, "not expected: extra", "Usage: tvw status list [OPTIONS]"},
        {{"patch", "status", "set", "0001"}, "status is required", "Usage: tvw patch status set [OPTIONS] patch status"},
        {{"new", "ok\xff"}, "Argument is not valid UTF-8: ok\xEF\xBF\xBD", TOP},
    };
    for (const auto& [arguments, reason, usage] : cases) {
        std::string joined;
        for (const auto& argument : arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        auto parsed = parse(arguments);
        // The error is read below, which is valid only for a result that failed.
        ASSERT_FALSE(parsed);
        const auto& message = parsed.error().message;
        // Without a line break `find` gives `npos` and the whole message is searched; otherwise
        // just the first line, so that `--pr` or `status` in the usage cannot stand in for the
        // reason.
        EXPECT_NE(message.substr(0, message.find('\n')).find(reason), std::string::npos) << message;
        // Pins the end of the message exactly: the usage on its own line, then the hint about
        // `--help`, with nothing after it.
        EXPECT_TRUE(message.ends_with("\n" + std::string(usage) + "\nRun with --help for more information."))
            << message;
    }
}

TEST(ParseCommandLine, HelpListsTheCommandsAndOptions) {
    // `-h bogus` gives help, not an error: the request for help wins over a word that would be
    // refused by itself.
    const std::pair<Arguments, std::vector<std::string_view>> cases[] = {
        {{"--help"}, {"Usage: tvw", "init", "new", "ui", "patch", "status"}},
        {{"-h", "bogus"}, {"Usage: tvw"}},
        {{"status", "--help"}, {"Usage: tvw status", "set", "list", "\"set\" or \"list\"",
                                "List the workstreams with their statuses"}},
        {{"patch", "status", "--help"}, {"Usage: tvw patch status", "List the patches with their statuses"}},
        {{"hooks", "--help"}, {"Usage: tvw hooks", "--force"}},
        {{"patch", "status", "set", "--help"}, {"Usage: tvw patch status set", "--summary", "--pr", "--clear-prs"}},
        {{"status", "list", "-h"}, {"Usage: tvw status list", "--status"}},
    };
    for (const auto& [arguments, fragments] : cases) {
        // `front` needs at least one argument in each row. It names only the command word, so two
        // `status` rows share a label and the printed fragment tells them apart.
        SCOPED_TRACE(arguments.front());
        auto parsed = parse(arguments);
        ASSERT_TRUE(parsed) << parsed.error().message;
        ASSERT_TRUE(std::holds_alternative<HelpText>(*parsed));
        const auto& text = std::get<HelpText>(*parsed).text;
        // Fragments are looked for independently and in no order; one that is absent does not keep
        // the others from being checked.
        for (auto fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    }
    // Only the item of `status` itself can be taken for one of its words;
    // `set` reads its first argument as the item whatever it says.
    for (const Arguments& arguments : {Arguments{"status", "set", "--help"}, Arguments{"patch", "status", "list", "-h"}}) {
        // The word before the help flag, here `set` or `list`; the index needs lists of two or
        // more arguments.
        SCOPED_TRACE(arguments[arguments.size() - 2]);
        auto parsed = parse(arguments);
        // The left side is tested first, so a refused parse is never dereferenced.
        ASSERT_TRUE(parsed && std::holds_alternative<HelpText>(*parsed));
        EXPECT_EQ(std::get<HelpText>(*parsed).text.find("\"set\" or \"list\""), std::string::npos);
    }
}

TEST(ParseCommandLine, ReadsTheGithubWords) {
    // `--repo=` gives an empty repository name and is accepted, unlike a bare `--repo` with
    // nothing after it, which is among the refusals below.
    const std::pair<Arguments, Command> cases[] = {
        {{"github", "init"}, GithubCommand{GithubInit{}}},
        {{"github", "init", "--repo", "acme/widgets", "--enable-auto-sync"},
         GithubCommand{GithubInit{"acme/widgets", true}}},
        {{"github", "init", "--repo="}, GithubCommand{GithubInit{""}}},
        {{"github", "sync"}, GithubCommand{GithubSyncArgs{}}},
        {{"github", "sync", "001", "--dry-run"}, GithubCommand{GithubSyncArgs{.target = "001", .dry_run = true}}},
        {{"github", "sync", "--all", "--status", "open"}, GithubCommand{GithubSyncArgs{.status = "open", .all = true}}},
        // Shapes the runner refuses still read.
        {{"github", "sync", "x", "--all", "--changed", "--status="},
         GithubCommand{GithubSyncArgs{.target = "x", .status = "", .all = true, .changed = true}}},
    };
    for (const auto& [arguments, expected] : cases) {
        // The last argument differs from row to row in this table, so it is enough to identify
        // one.
        SCOPED_TRACE(arguments.back());
        auto parsed = parse(arguments);
        ASSERT_TRUE(parsed) << parsed.error().message;
        // Nothing checks for help first here: if the result held help, `std::get` would throw and
        // the test would fail by exception.
        EXPECT_EQ(std::get<Command>(*parsed), expected);
    }
    // Four ways to be refused: no word after `github`, an option without its value, a second
    // target where `sync` takes one, and an unknown word. Only the refusal is checked, not its
    // message.
    for (const Arguments& arguments : {Arguments{"github"}, Arguments{"github", "init", "--repo"},
                                       Arguments{"github", "sync", "a", "b"}, Arguments{"github", "push"}}) {
        SCOPED_TRACE(arguments.back());
        EXPECT_FALSE(parse(arguments));
    }
    // Parsed once and kept, so that each option name is looked for in the same text.
    auto help = parse({"github", "sync", "--help"});
    ASSERT_TRUE(help && std::holds_alternative<HelpText>(*help));
    for (auto fragment : {"Usage: tvw github sync", "--status", "--all", "--changed", "--dry-run"}) {
        EXPECT_NE(std::get<HelpText>(*help).text.find(fragment), std::string::npos) << fragment;
    }
}

}  // namespace
}  // namespace tavrin_workflow::cli
