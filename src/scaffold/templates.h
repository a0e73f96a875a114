#pragma once

#include <string_view>

/// The built-in document templates, before filling. Each ends with one line
/// feed; the workstream ones use `{{WORKSTREAM_TITLE}}` and `{{TODAY}}`, the
/// patch `{{PATCH_TITLE}}` and `{{TODAY}}`.
namespace tavrin_workflow::scaffold {

/// `workflow/decisions/README.md`, written once by `init_repository`.
extern const std::string_view REPOSITORY_DECISIONS_README;

/// The six documents of a new workstream folder.
extern const std::string_view WORKSTREAM_STATUS;
extern const std::string_view WORKSTREAM_SPEC;
extern const std::string_view WORKSTREAM_UX;
extern const std::string_view WORKSTREAM_PLAN;
extern const std::string_view WORKSTREAM_TASKS;
extern const std::string_view WORKSTREAM_DECISIONS_README;

/// A new patch file in `workflow/patches`.
extern const std::string_view PATCH;

}  // namespace tavrin_workflow::scaffold
