/*
 * Compares the built-in contract templates with golden files and checks how values are escaped
 * before they go between double quotes.
 */
#include "contracts/templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"

namespace tavrin_workflow::contracts {
namespace {

TEST(ContractTemplates, AreTheirGoldenFiles) {
    EXPECT_EQ(OPENAPI_TEMPLATE, testing::golden("contracts/openapi.yaml"));
    EXPECT_EQ(ASYNCAPI_TEMPLATE, testing::golden("contracts/asyncapi.yaml"));
    EXPECT_EQ(SCHEMA_TEMPLATE, testing::golden("contracts/schema.json"));
}

TEST(EscapeValue, EscapesQuotesBackslashesAndControlCharactersOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"User Auth", "User Auth"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b"},
        {std::string("\0\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"\t\n\r\x1b", "\\u0009\\u000a\\u000d\\u001b"},
        {" \x7f\xc3\xa9'{}", " \x7f\xc3\xa9'{}"},
        {"", ""},
    };
    for (const auto& [value, escaped] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(escape_value(value), escaped);
    }
}

}  // namespace
}  // namespace tavrin_workflow::contracts
