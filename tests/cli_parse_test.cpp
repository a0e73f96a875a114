/*
 * Feeds argument lists to parse_command_line and checks three outcomes: a Command record, a
 * HelpText, or an error that ends by pointing at --help. Each test is a table of argument lists
 * with what is expected of them, walked by a single loop, so a new case is normally one more row.
 * The lists hold what follows the program name, and the tests share no state.
 */
#include "cli_parse.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tavrin_workflow::cli {
namespace {

using Arguments = std::vector<std::string>;

// The parameter is a copy, so the parser is handed an lvalue that is not const although the table
// rows are.
Result<CommandLine> parse(Arguments arguments) { return parse_command_line(arguments); }

TEST(ParseCommandLine, BuildsTheRecords) {
    // Command words count only where a subcommand can stand: `status new` reads "new" as an item,
    // and after `set` the word "list" is an item too. Repeated --pr values add up in order and
    // keep duplicates, so 7 and 007 give {7, 7}. 18446744073709551615 is 2^64 - 1, the largest
    // number a 64-bit field holds.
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
    };
    for (const auto& [arguments, expected] : cases) {
        std::string joined;
        for (const auto& argument : arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        auto parsed = parse(arguments);
        // An ASSERT leaves the whole test, so the parsed value is not touched after a failure, but
        // the rows after it do not run either.
        ASSERT_TRUE(parsed) << parsed.error().message;
        ASSERT_TRUE(std::holds_alternative<Command>(*parsed));
        // The comparison sits inside EXPECT_TRUE, so a mismatch prints no fields; the joined
        // arguments in the trace are what identify the row.
        EXPECT_TRUE(std::get<Command>(*parsed) == expected);
    }
}

TEST(ParseCommandLine, RefusesWhatDoesNotRead) {
    // The second member need only occur somewhere in the message. 18446744073709551616 is 2^64,
    // one more than the largest number accepted. Each --pr takes a single value, so in `--pr 7 8`
    // the 8 is a stray positional. The invalid byte \xff comes back as the three bytes of U+FFFD.
    const std::pair<Arguments, std::string_view> cases[] = {
        {{}, "A subcommand is required"},
        {{"bogus"}, "not expected: bogus"},
        {{"patch", "bogus"}, "not expected: bogus"},
        {{"new"}, "name is required"},
        {{"new", "a", "b"}, "not expected: b"},
        {{"patch"}, "A subcommand is required"},
        {{"patch", "new"}, "name is required"},
        {{"status", "set", "001"}, "status is required"},
        {{"status", "set", "001", "open", "--pr"}, "--pr"},
        {{"status", "set", "001", "open", "--pr", "7", "8"}, "not expected: 8"},
        {{"status", "set", "001", "open", "--pr", "-1"}, "`-1` is not a pull-request number"},
        {{"status", "set", "001", "open", "--pr", "+1"}, "`+1` is not a pull-request number"},
        {{"status", "set", "001", "open", "--pr", "0x10"}, "`0x10` is not a pull-request number"},
        {{"status", "set", "001", "open", "--pr", "18446744073709551616"},
         "`18446744073709551616` is not a pull-request number"},
        {{"status", "set", "001", "open", "list"}, "not expected: list"},
        {{"status", "001", "--summary", "x"}, "--summary"},
        {{"status", "list", "extra"}, "not expected: extra"},
        {{"new", "ok\xff"}, "Argument is not valid UTF-8: ok\xEF\xBF\xBD"},
    };
    for (const auto& [arguments, fragment] : cases) {
        std::string joined;
        for (const auto& argument : arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        auto parsed = parse(arguments);
        ASSERT_FALSE(parsed);
        const auto& message = parsed.error().message;
        EXPECT_NE(message.find(fragment), std::string::npos) << message;
        // The hint must be the very end of the message, whichever stage of the parse refused the
        // arguments.
        EXPECT_TRUE(message.ends_with("\nRun with --help for more information.")) << message;
    }
}

TEST(ParseCommandLine, HelpListsTheCommandsAndOptions) {
    // A help flag wins over a later word that would be refused: `-h bogus` gives the help text,
    // not an error. Placed after a subcommand, it gives the help of that level.
    const std::pair<Arguments, std::vector<std::string_view>> cases[] = {
        {{"--help"}, {"Usage: tvw", "init", "new", "ui", "patch", "status"}},
        {{"-h", "bogus"}, {"Usage: tvw"}},
        {{"status", "--help"}, {"Usage: tvw status", "set", "list", "\"set\" or \"list\""}},
        {{"patch", "status", "set", "--help"}, {"Usage: tvw patch status set", "--summary", "--pr", "--clear-prs"}},
        {{"status", "list", "-h"}, {"Usage: tvw status list", "--status"}},
    };
    for (const auto& [arguments, fragments] : cases) {
        // The trace holds just the first argument, so both rows that begin with "status" look
        // alike here; the help text printed on failure tells them apart. No row may be empty,
        // since front() needs an element.
        SCOPED_TRACE(arguments.front());
        auto parsed = parse(arguments);
        ASSERT_TRUE(parsed) << parsed.error().message;
        ASSERT_TRUE(std::holds_alternative<HelpText>(*parsed));
        const auto& text = std::get<HelpText>(*parsed).text;
        for (auto fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    }
}

}  // namespace
}  // namespace tavrin_workflow::cli
