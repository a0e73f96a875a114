/*
 * Fixes the exact text of the starter documents and the escaping of values put into them. Both are
 * compared byte for byte, so a changed space, placeholder or line ending shows up here.
 */
#include "contracts/templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::contracts {
namespace {

TEST(ContractTemplates, AreExactlyTheStarterDocuments) {
    EXPECT_EQ(OPENAPI_TEMPLATE,
              "openapi: 3.1.1\n"
              "info:\n"
              "  title: \"{{WORKSTREAM_TITLE}} API\"\n"
              "  version: 0.1.0\n"
              "paths: {}\n");
    // Counted with the placeholder unfilled: 15 + 6 + 36 + 17 + 10 bytes for the five lines.
    EXPECT_EQ(OPENAPI_TEMPLATE.size(), 84u);
    EXPECT_EQ(ASYNCAPI_TEMPLATE,
              "asyncapi: 3.0.0\n"
              "info:\n"
              "  title: \"{{WORKSTREAM_TITLE}} Events\"\n"
              "  version: 0.1.0\n"
              "channels: {}\n"
              "operations: {}\n");
    EXPECT_EQ(ASYNCAPI_TEMPLATE.size(), 106u);
    EXPECT_EQ(SCHEMA_TEMPLATE,
              "{\n"
              "  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n"
              "  \"$id\": \"https://example.com/schemas/{{WORKSTREAM_SLUG}}/{{SCHEMA_SLUG}}.schema.json\",\n"
              "  \"title\": \"{{SCHEMA_TITLE}}\",\n"
              "  \"type\": \"object\",\n"
              "  \"properties\": {},\n"
              "  \"additionalProperties\": false\n"
              "}\n");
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
