/*
 * Holds the Markdown text that scaffolding writes into a repository. create_workstream and
 * create_patch pass their templates through write_template, which swaps double-brace placeholders
 * for values, while init_repository writes its text unchanged. Text in single square brackets is
 * no placeholder and reaches the new file as it stands. A double-brace name that the caller's four
 * pairs lack stays in the output too, so a new placeholder also needs a pair in the caller.
 */
#include "scaffold/templates.h"

// Each literal starts right after its opening delimiter and ends with the
// line feed before its closing one.

namespace tavrin_workflow::scaffold {

// Bypasses the placeholder pass, so a double-brace name added here would appear literally.
// init_repository writes it only when workflow/decisions/README.md is absent; changing this text
// therefore leaves an existing file untouched.
const std::string_view REPOSITORY_DECISIONS_README = R"md(# Decisions

This folder holds durable, repo-level decisions for this repository.

Use this location when a decision:

- constrains future workstreams
- defines framework behavior or repository conventions
- should outlive the original workstream where it was discovered

Workstream-local decisions should stay beside the workstream in `workflow/workstreams/<id>/decisions/` until they need to be promoted here.

## Current ADRs

- `001` [`workflow artifact root`](./001-workflow-artifact-root.md): keep repo-level planning artifacts under `workflow/`
- `002` [`bootstrap with one skill`](./002-bootstrap-with-one-skill.md): start with a single `tavrin-workflow` skill before splitting capabilities
- `003` [`workstream numbering`](./003-workstream-numbering.md): use `001` to `999`, then continue naturally with `1000+`
- `004` [`use STATUS.md files for workstream state`](./004-use-status-files-for-workstream-state.md): keep workstream paths stable and store lifecycle state in `STATUS.md`
- `005` [`use frontmatter as canonical status metadata`](./005-use-frontmatter-as-canonical-status-metadata.md): make frontmatter the machine-readable source of truth for `STATUS.md`
- `006` [`start with proposed, open, and completed`](./006-start-with-proposed-open-completed-status-values.md): keep the initial status model intentionally small
- `007` [`resolve planning questions during workstream creation`](./007-resolve-planning-questions-during-workstream-creation.md): keep workstreams implementation-ready by default, while allowing focused open questions only when the human explicitly defers a decision
- `008` [`create STATUS.md when a workstream is created`](./008-create-status-file-when-a-workstream-is-created.md): every new workstream should start with a status file
- `009` [`track related pull requests in status metadata`](./009-track-related-pull-requests-in-status-metadata.md): support an optional `prs` field for linked PR numbers
- `010` [`use patches for lightweight tracked work`](./010-use-patches-for-lightweight-tracked-work.md): track narrow fixes and minor enhancements in `workflow/patches/` instead of forcing every PR into a full workstream
- `011` [`focus standards support on OpenAPI, AsyncAPI, and JSON Schema`](./011-focus-standards-support-on-openapi-asyncapi-and-json-schema.md): keep first-class standards support focused on API and data contracts
)md";

// The text must open with "---" on its very first line, and the key must stay exactly "summary: ",
// or fill_document no longer finds the line and fills it without YAML quoting. With the title
// "Fix: Login" the line becomes summary: 'Fix: Login is active and ready for implementation.',
// since a bare colon and space would break the YAML. Only this line gets that treatment; the title
// on another front matter line would go in raw.
const std::string_view WORKSTREAM_STATUS = R"md(---
status: open
summary: {{WORKSTREAM_TITLE}} is active and ready for implementation.
updated: {{TODAY}}
---

# Status

This workstream is active. Keep this file current so CLI workflows and future
Corvel views can understand the current state of the work and any linked PRs.
)md";

// Has no front matter, so the whole text is filled in one pass and the title enters the heading
// exactly as given, without quoting: "Fix: Login" gives "# Feature Spec: Fix: Login".
const std::string_view WORKSTREAM_SPEC = R"md(# Feature Spec: {{WORKSTREAM_TITLE}}

## Summary

[One short paragraph describing the feature or initiative.]

## Problem

[What problem does this workstream address?]

## Users

- Primary persona: [who is the main user?]
- Secondary persona: [optional]

## Goals

- [Goal 1]
- [Goal 2]

## Non-Goals

- [Non-goal 1]

## User Value

[Why does this matter?]

## Functional Requirements

- [Requirement 1]
- [Requirement 2]

## Constraints

- [Constraint 1]

## Success Criteria

- [Outcome 1]

## Risks

- [Risk 1]

## References

- [Related docs]
)md";

// The raw literal ends only at a closing parenthesis followed by md and a double quote, so the
// code fence, quotes and parentheses need no escaping, but that one sequence must not occur in the
// text.
const std::string_view WORKSTREAM_UX = R"md(# UX Spec: {{WORKSTREAM_TITLE}}

## Summary

[Describe the intended experience.]

## Users And Context

- Primary persona: [user]
- Context of use: [context]
- Preconditions: [preconditions]

## User Goals

- [Goal 1]

## Experience Principles

- [Principle 1]
- [Principle 2]

## Primary Journey

1. [Step 1]
2. [Step 2]
3. [Step 3]

## Alternate Flows

### Flow: [Name]

- Trigger: [trigger]
- Path: [path]
- Expected outcome: [outcome]

## Surfaces

### Surface: [Name]

- Purpose: [purpose]
- Key information: [content]
- Available actions: [actions]
- Navigation expectations: [expectations]

## States

### Loading

- [Behavior]

### Empty

- [Behavior]

### Success

- [Behavior]

### Error

- [Behavior]

## Interaction Details

- [Input behavior]
- [Feedback]
- [Keyboard behavior]
- [Responsive behavior]

## Content And Tone

- [Important labels/messages]
- [Voice and tone notes]

## Accessibility Requirements

- [Keyboard expectations]
- [Focus management]
- [Screen reader expectations]

## Acceptance Scenarios

```gherkin
Scenario: [Behavioral scenario]
  Given ...
  When ...
  Then ...
```

## References

- [Related docs]
)md";

// The dashes in the table rows are not taken for front matter, because that search gives up at
// once unless the text begins with a "---" line.
const std::string_view WORKSTREAM_PLAN = R"md(# Plan: {{WORKSTREAM_TITLE}}

## Summary

[One short paragraph describing the implementation approach.]

## Scope Analysis

### Affected Areas

| Area | Changes Required |
|------|-----------------|
| [Area] | [Change] |

### Affected Layers

- [ ] Documentation
- [ ] Workflow artifacts
- [ ] Scripts
- [ ] CLI implementation

## Technical Design

### Proposed Additions

```text
[Planned files and folders]
```

### Design Constraints

- [Constraint 1]

## Implementation Slices

### Slice 1

- [Task 1]

### Slice 2

- [Task 2]

## Risks

| Risk | Impact | Likelihood | Mitigation |
|------|--------|------------|------------|
| [Risk] | [Impact] | [Likelihood] | [Mitigation] |

## References

- [Related docs]
)md";

// Uses the title alone; the id, slug and date pairs are also on offer to this template, and a pair
// that never occurs in the text is simply skipped.
const std::string_view WORKSTREAM_TASKS = R"md(# Tasks: {{WORKSTREAM_TITLE}}

## Workstream Goal

[State the goal of this workstream.]

## Execution Slices

### Slice 1

- [ ] [Task 1]
- [ ] [Task 2]

### Slice 2

- [ ] [Task 3]

## Validation Checklist

- [ ] [Validation 1]
- [ ] [Validation 2]

## Notes

- [Optional note]
)md";

// Goes into the decisions folder inside the new workstream, which create_workstream makes before
// it writes any document.
const std::string_view WORKSTREAM_DECISIONS_README = R"md(# Workstream Decisions

This folder is for decisions local to `{{WORKSTREAM_TITLE}}`.

Promote decisions to `workflow/decisions/` when they become durable across future workstreams.
)md";

// Filled with the PATCH_ pairs and TODAY, so a WORKSTREAM_ placeholder would be left as it is
// here. The title occurs twice and is treated differently: in the summary line it is quoted when
// YAML needs it, in the heading it stays as typed. The front matter must keep its place at the
// very start for this to work.
const std::string_view PATCH = R"md(---
status: open
summary: {{PATCH_TITLE}} is active and ready for implementation.
updated: {{TODAY}}
---

# Patch: {{PATCH_TITLE}}

## Summary

[One short paragraph describing the change.]

## Reason

[Why is this fix, chore, or narrow enhancement needed?]

## Scope

- [What is changing?]
- [What is intentionally out of scope?]

## Implementation Notes

- [How will the change be implemented?]

## Validation

- [How will the change be verified?]

## References

- [Related issue, PR, or workstream]
)md";

}  // namespace tavrin_workflow::scaffold
