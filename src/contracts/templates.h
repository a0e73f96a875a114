#pragma once

#include <string>
#include <string_view>

namespace tavrin_workflow::contracts {

/// The starter contracts. Every placeholder stands inside a double-quoted
/// string, so values go in through `escape_value`.
inline constexpr std::string_view OPENAPI_TEMPLATE =
    "openapi: 3.1.1\n"
    "info:\n"
    "  title: \"{{WORKSTREAM_TITLE}} API\"\n"
    "  version: 0.1.0\n"
    "paths: {}\n";

inline constexpr std::string_view ASYNCAPI_TEMPLATE =
    "asyncapi: 3.0.0\n"
    "info:\n"
    "  title: \"{{WORKSTREAM_TITLE}} Events\"\n"
    "  version: 0.1.0\n"
    "channels: {}\n"
    "operations: {}\n";

inline constexpr std::string_view SCHEMA_TEMPLATE =
    "{\n"
    "  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n"
    "  \"$id\": \"https://example.com/schemas/{{WORKSTREAM_SLUG}}/{{SCHEMA_SLUG}}.schema.json\",\n"
    "  \"title\": \"{{SCHEMA_TITLE}}\",\n"
    "  \"type\": \"object\",\n"
    "  \"properties\": {},\n"
    "  \"additionalProperties\": false\n"
    "}\n";

/// `value` as the content of a double-quoted string that both a YAML and a
/// JSON reader take back unchanged: a double quote and a backslash get a
/// backslash before them, characters below U+0020 become "\u" and four
/// hexadecimal digits; everything else stays as it is.
[[nodiscard]] std::string escape_value(std::string_view value);

}  // namespace tavrin_workflow::contracts
