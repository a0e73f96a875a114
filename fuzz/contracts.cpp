// The contract checks on any bytes as file contents: a verdict, never a
// crash; a contract that is no YAML is refused as invalid YAML, a schema
// that is no JSON as invalid JSON; the same bytes give the same verdict.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "check.h"
#include "contracts/json_schema.h"
#include "contracts/yaml_contract.h"
#include "platform/json.h"
#include "platform/text.h"
#include "platform/yaml.h"
#include "scratch.h"

using namespace tavrin_workflow;
namespace fs = std::filesystem;

namespace {

// Outcome of one pass over the three validators, held as plain values so that two passes can be
// compared after their scratch folders are out of scope. A message is filled only where its flag
// is false.
struct Verdicts {
    bool openapi = false;
    bool asyncapi = false;
    bool schema = false;
    std::string openapi_message;
    std::string asyncapi_message;
    std::string schema_message;
};

std::string outer(const Error& error) { return error.message; }

// Writes the same bytes under all three names, so one input exercises each validator. Each call
// makes its own Scratch, so a second pass does not reuse the first one's files.
Verdicts check(std::string_view bytes) {
    const fuzz::Scratch scratch;
    const fs::path contracts = scratch.path() / "contracts";
    fs::create_directories(contracts / "schemas");
    for (const char* name : {"openapi.yaml", "asyncapi.yaml", "schemas/item.schema.json"}) {
        // The stream closes at the end of each turn, which flushes the bytes before a validator
        // opens the file. Binary mode keeps line endings as given.
        std::ofstream file(contracts / name, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Verdicts verdicts;
    const auto openapi = contracts::validate_openapi(scratch.path(), (contracts / "openapi.yaml").string());
    const auto asyncapi = contracts::validate_asyncapi(scratch.path(), (contracts / "asyncapi.yaml").string());
    // The schema check is handed the folder, while the other two are handed the file itself.
    const auto schema = contracts::validate_schema(scratch.path(), (contracts / "schemas").string());
    verdicts.openapi = openapi.has_value();
    verdicts.asyncapi = asyncapi.has_value();
    verdicts.schema = schema.has_value();
    if (!openapi) verdicts.openapi_message = outer(openapi.error());
    if (!asyncapi) verdicts.asyncapi_message = outer(asyncapi.error());
    if (!schema) verdicts.schema_message = outer(schema.error());
    return verdicts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Verdicts first = check(bytes);
    const bool is_yaml = yaml::read_mapping(bytes).has_value();
    const bool is_json = json::read(bytes).has_value();
    // This holds one way only: a YAML mapping may still be refused as a contract.
    if (first.openapi || first.asyncapi) FUZZ_CHECK(is_yaml);
    if (first.schema) FUZZ_CHECK(is_json);
    if (!first.openapi) FUZZ_CHECK(!first.openapi_message.empty());
    if (!first.asyncapi) FUZZ_CHECK(!first.asyncapi_message.empty());
    if (!first.schema) FUZZ_CHECK(!first.schema_message.empty());
    // A file that is no UTF-8 text is not read at all.
    const std::string_view unread = text::is_valid_utf8(bytes) ? "" : "Failed to read ";
    // Compares only the start of the message; a read failure, when `unread` names one, takes
    // precedence over the caller's prefix.
    const auto refused_as = [&](const std::string& message, std::string_view outer) {
        return message.starts_with(unread.empty() ? outer : unread);
    };
    if (!is_json) FUZZ_CHECK(!first.schema && refused_as(first.schema_message, "Invalid JSON in "));
    // Uses the plain read, since YAML that is not a mapping is refused for another reason. An
    // accepted contract also fails here, because its message stays empty.
    if (!yaml::read(bytes)) {
        FUZZ_CHECK(refused_as(first.openapi_message, "Invalid YAML in "));
        FUZZ_CHECK(refused_as(first.asyncapi_message, "Invalid YAML in "));
    }

    const Verdicts second = check(bytes);
    FUZZ_CHECK(second.openapi == first.openapi && second.asyncapi == first.asyncapi && second.schema == first.schema);
    return 0;
}
