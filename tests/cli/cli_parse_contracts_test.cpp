/*
 * Checks how the command words `openapi`, `asyncapi`, `schema` and `validate` are read from an
 * argument list. Each test walks a table of cases through `parse_command_line` and looks at one of
 * its three outcomes: a command record, an error message, or a help text. Help counts as a
 * success, so the tests for records and for help both check which alternative the result holds
 * before they read it.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "cli/cli_parse.h"

namespace tavrin_workflow::cli {
namespace {

using Arguments = std::vector<std::string>;

// Labels a case in failure output. Each argument is followed by a space, so an empty one still
// shows: `validate` with an empty target ends in two spaces.
std::string joined(const Arguments& arguments) {
    std::string text;
    for (const auto& argument : arguments) text += argument + " ";
    return text;
}

TEST(ParseContractWords, BuildsTheRecords) {
    // The rows also fix what counts as a plain argument: after `--`, `-odd` is a value and not an
    // option; the second argument of `schema new` is a name even when it reads `validate`; and an
    // empty target is accepted.
    const std::pair<Arguments, Command> cases[] = {
        {{"openapi", "init", "001"}, OpenapiCommand{ContractInit{"001"}}},
        {{"openapi", "validate", "001"}, OpenapiCommand{ContractValidate{"001"}}},
        {{"openapi", "validate", "contracts/openapi.yaml"}, OpenapiCommand{ContractValidate{"contracts/openapi.yaml"}}},
        {{"asyncapi", "init", "user auth"}, AsyncapiCommand{ContractInit{"user auth"}}},
        {{"asyncapi", "validate", "--", "-odd"}, AsyncapiCommand{ContractValidate{"-odd"}}},
        {{"schema", "new", "001", "Order Created"}, SchemaCommand{SchemaNewArgs{"001", "Order Created"}}},
        {{"schema", "new", "001", "validate"}, SchemaCommand{SchemaNewArgs{"001", "validate"}}},
        {{"schema", "validate", "001"}, SchemaCommand{ContractValidate{"001"}}},
        {{"validate"}, ValidateCommand{}},
        {{"validate", "001"}, ValidateCommand{"001"}},
        {{"validate", ""}, ValidateCommand{""}},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(joined(arguments));
        auto parsed = parse_command_line(arguments);
        // A failed assertion ends the whole test, so the rows after it are not tried; the
        // dereferences below rely on it.
        ASSERT_TRUE(parsed) << parsed.error().message;
        ASSERT_TRUE(std::holds_alternative<Command>(*parsed));
        // A mismatch prints no field values, so the trace is what tells which row failed.
        EXPECT_TRUE(std::get<Command>(*parsed) == expected);
    }
}

TEST(ParseContractWords, RefusesWhatDoesNotRead) {
    struct Case {
        Arguments arguments;
        std::string_view reason;
        std::string_view usage;
    };
    // In the last row the bad byte 0xFF comes back as U+FFFD (EF BF BD), and the usage is the
    // top-level one although `validate` came first.
    const Case cases[] = {
        {{"openapi"}, "A subcommand is required", "Usage: tvw openapi [OPTIONS] [SUBCOMMAND]"},
        {{"asyncapi"}, "A subcommand is required", "Usage: tvw asyncapi [OPTIONS] [SUBCOMMAND]"},
        {{"schema"}, "A subcommand is required", "Usage: tvw schema [OPTIONS] [SUBCOMMAND]"},
        {{"openapi", "new", "001"}, "not expected:", "Usage: tvw openapi [OPTIONS] [SUBCOMMAND]"},
        {{"openapi", "init"}, "workstream is required", "Usage: tvw openapi init [OPTIONS] workstream"},
        {{"openapi", "init", "1", "2"}, "not expected: 2", "Usage: tvw openapi init [OPTIONS] workstream"},
        {{"asyncapi", "validate"}, "workstream-or-path is required",
         "Usage: tvw asyncapi validate [OPTIONS] workstream-or-path"},
        {{"schema", "new", "001"}, "name is required", "Usage: tvw schema new [OPTIONS] workstream name"},
        {{"schema", "validate"}, "workstream-or-path is required",
         "Usage: tvw schema validate [OPTIONS] workstream-or-path"},
        {{"validate", "1", "2"}, "not expected: 2", "Usage: tvw validate [OPTIONS] [target]"},
        {{"validate", "ok\xff"}, "Argument is not valid UTF-8: ok\xEF\xBF\xBD", "Usage: tvw [OPTIONS] [SUBCOMMAND]"},
    };
    for (const auto& [arguments, reason, usage] : cases) {
        SCOPED_TRACE(joined(arguments));
        auto parsed = parse_command_line(arguments);
        ASSERT_FALSE(parsed);
        const auto& message = parsed.error().message;
        // Only the first line is searched, so a reason cannot be matched by words in the usage
        // below it.
        EXPECT_NE(message.substr(0, message.find('\n')).find(reason), std::string::npos) << message;
        // The leading line break makes the usage a line of its own, matched in full from its first
        // character.
        EXPECT_TRUE(message.ends_with("\n" + std::string(usage) + "\nRun with --help for more information."))
            << message;
    }
}

TEST(ParseContractWords, HelpNamesTheWords) {
    // Help is given even where a required word is absent: `schema new --help` names neither
    // workstream nor name.
    const std::pair<Arguments, std::vector<std::string_view>> cases[] = {
        {{"--help"}, {"openapi", "asyncapi", "schema", "validate"}},
        {{"openapi", "--help"}, {"Usage: tvw openapi", "init", "validate"}},
        {{"asyncapi", "validate", "-h"}, {"Usage: tvw asyncapi validate [OPTIONS] workstream-or-path"}},
        {{"schema", "--help"}, {"Usage: tvw schema", "new", "validate"}},
        {{"schema", "new", "--help"}, {"Usage: tvw schema new [OPTIONS] workstream name"}},
        {{"validate", "--help"}, {"Usage: tvw validate [OPTIONS] [target]"}},
    };
    for (const auto& [arguments, fragments] : cases) {
        SCOPED_TRACE(joined(arguments));
        auto parsed = parse_command_line(arguments);
        ASSERT_TRUE(parsed) << parsed.error().message;
        ASSERT_TRUE(std::holds_alternative<HelpText>(*parsed));
        const auto& text = std::get<HelpText>(*parsed).text;
        for (auto fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    }
}

}  // namespace
}  // namespace tavrin_workflow::cli
