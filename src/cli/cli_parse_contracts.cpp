/*
 * Registers the contract words and `validate` on a CLI11 app, then turns what the parser stored
 * into a command record. Registration binds each argument to a string of this object and keeps the
 * sub-command pointers. The two query methods read those pointers, which are null until then, so
 * they need registration and a finished parse first.
 */
#include "cli/cli_parse_contracts.h"

#include <CLI/CLI.hpp>

namespace tavrin_workflow::cli {

namespace {

// No leading dash, so CLI11 takes it as a positional argument; the three contract `validate`
// sub-commands share it.
constexpr const char* TARGET = "workstream-or-path";

}  // namespace

void ContractWords::add_to(CLI::App& app) {
    const auto add_kind = [&](ContractKindWords& words, const std::string& word, const std::string& name) {
        words.command = app.add_subcommand(word, "Scaffold or validate a workstream's " + name + " contract");
        // Zero is allowed so that a bare `openapi` gets through the parse and lacks_subcommand()
        // can detect it.
        words.command->require_subcommand(0, 1);
        words.init = words.command->add_subcommand("init", "Create the workstream's " + name + " contract");
        words.init->add_option("workstream", words.workstream, "The workstream (id or name)")->required();
        words.validate = words.command->add_subcommand("validate", "Check the structure of an " + name + " contract");
        words.validate
            ->add_option(TARGET, words.target, "A workstream (id or name), or the path of a contract file")
            ->required();
    };
    add_kind(openapi_, "openapi", "OpenAPI");
    add_kind(asyncapi_, "asyncapi", "AsyncAPI");

    schema_ = app.add_subcommand("schema", "Scaffold or validate a workstream's JSON Schema files");
    schema_->require_subcommand(0, 1);
    schema_new_ = schema_->add_subcommand("new", "Create a JSON Schema file in a workstream");
    schema_new_->add_option("workstream", schema_workstream_, "The workstream (id or name)")->required();
    schema_new_->add_option("name", schema_name_, "The schema's name")->required();
    schema_validate_ = schema_->add_subcommand("validate", "Check the structure of JSON Schema files");
    schema_validate_
        ->add_option(TARGET, schema_target_, "A workstream (id or name), or the path of a schema file or folder")
        ->required();

    validate_ = app.add_subcommand("validate", "Check status metadata and contracts of one item or of all");
    // The option itself is kept because its count tells an omitted target from a given one; the
    // bound string alone cannot.
    validate_target_ = validate_->add_option("target", validate_target_text_,
                                             "A workstream or patch (id or name); every item when left out");
}

bool ContractWords::lacks_subcommand() const {
    // `validate` is not in this list because it has no sub-commands and is complete on its own.
    for (const CLI::App* command : {openapi_.command, asyncapi_.command, schema_}) {
        if (command->parsed() && command->get_subcommands().empty()) return true;
    }
    return false;
}

std::optional<Command> ContractWords::record() const {
    // Whatever is not `init` counts as `validate`, so a bare `openapi` must be caught with
    // lacks_subcommand() before this runs.
    const auto action = [](const ContractKindWords& words) -> ContractAction {
        if (words.init->parsed()) return ContractInit{words.workstream};
        return ContractValidate{words.target};
    };
    if (openapi_.command->parsed()) return OpenapiCommand{action(openapi_)};
    if (asyncapi_.command->parsed()) return AsyncapiCommand{action(asyncapi_)};
    // `schema` is matched by its sub-commands, so a bare `schema` falls through to nullopt, unlike
    // a bare `openapi`.
    if (schema_new_->parsed()) return SchemaCommand{SchemaNewArgs{schema_workstream_, schema_name_}};
    if (schema_validate_->parsed()) return SchemaCommand{ContractValidate{schema_target_}};
    if (validate_->parsed()) {
        if (validate_target_->count() > 0) return ValidateCommand{validate_target_text_};
        return ValidateCommand{};
    }
    return std::nullopt;
}

}  // namespace tavrin_workflow::cli
