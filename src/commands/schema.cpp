/*
 * Runs `schema new` or `schema validate` after the same root and initialisation checks for both.
 * One creates a single file from a workstream and a schema name; the other checks a target that
 * may cover several files.
 */
#include "commands/schema.h"

#include <string>

#include "contracts/json_schema.h"
#include "contracts/scaffold.h"
#include "platform/text.h"
#include "status/repository.h"

namespace tavrin_workflow::commands::schema {

using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;

CommandResult run(const std::filesystem::path& start, std::string_view program, const cli::SchemaCommand& command) {
    const auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));

    if (const auto* args = std::get_if<cli::SchemaNewArgs>(&command)) {
        const auto relative = TRY(contracts::scaffold_schema(root, args->workstream, args->name));
        return Lines{"Created JSON Schema: " + text::display_path(relative),
                     "Next step: edit the schema and run `tvw schema validate <workstream-or-path>`."};
    }
    // An error from validation is returned in place of the list, so the count and the paths appear
    // only after success. Three files give "Validated 3 JSON Schema file(s)." and three path
    // lines.
    const auto files = TRY(contracts::validate_schema(root, std::get<cli::ContractValidate>(command).target));
    Lines lines{"Validated " + std::to_string(files.size()) + " JSON Schema file(s)."};
    for (const auto& file : files) lines.push_back("- " + text::display_path(file));
    return lines;
}

}  // namespace tavrin_workflow::commands::schema
