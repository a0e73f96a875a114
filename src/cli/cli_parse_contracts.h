#pragma once

#include <optional>
#include <string>

#include "cli/cli.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tavrin_workflow::cli {

/// The words of the contract commands (`openapi`, `asyncapi`, `schema`) and
/// of `validate`, and what the parser stored for them.
class ContractWords {
public:
    /// Adds the words to `app`; they refer to this object, which must outlive the parse.
    void add_to(CLI::App& app);

    /// A contract command named without its sub-command.
    [[nodiscard]] bool lacks_subcommand() const;

    /// The record of the command line, when it named one of these words.
    [[nodiscard]] std::optional<Command> record() const;

private:
    struct ContractKindWords {
        CLI::App* command = nullptr;
        CLI::App* init = nullptr;
        CLI::App* validate = nullptr;
        std::string workstream;
        std::string target;
    };

    ContractKindWords openapi_;
    ContractKindWords asyncapi_;
    CLI::App* schema_ = nullptr;
    CLI::App* schema_new_ = nullptr;
    CLI::App* schema_validate_ = nullptr;
    std::string schema_workstream_;
    std::string schema_name_;
    std::string schema_target_;
    CLI::App* validate_ = nullptr;
    CLI::Option* validate_target_ = nullptr;
    std::string validate_target_text_;
};

}  // namespace tavrin_workflow::cli
