/*
 * Builds the titles and Markdown bodies of the mirrored issues. A body starts as the banner and a
 * list of facts; artifact and patch bodies then add their document below a horizontal rule. Each
 * body finally passes through `fitted`, which needs the path of the file to name if the text must
 * be cut.
 */
#include "github/issue_text.h"

#include <algorithm>

#include "platform/text.h"
#include "status/names.h"
#include "status/tracked.h"

namespace tavrin_workflow::github {

namespace {

/// `word` + " " + the text before the first '-' + ": " + the rest's title
/// words, or `word` + ": " + the whole name's title words.
std::string numbered_title(std::string_view word, std::string_view name) {
    // Only the first '-' splits; later ones are left to `titleize`. `12-add-dark-mode` gives "12"
    // and "Add Dark Mode".
    auto dash = name.find('-');
    if (dash == std::string_view::npos) return std::string(word) + ": " + titleize(name);
    return std::string(word) + " " + std::string(name.substr(0, dash)) + ": " + titleize(name.substr(dash + 1));
}

/// The document after a separator, without trailing white space.
std::string with_document(std::string lines, std::string_view document) {
    // The blank line before `---` matters: directly under text, Markdown would read the dashes as
    // a heading underline.
    return lines + "\n\n---\n\n" + std::string(text::trim_white_space_end(document));
}

/// "`spec.md`, `ux.md`, `plan.md`, `tasks.md`".
std::string synced_files() {
    // Built from `ARTIFACTS`, so the text follows the list the sync mirrors.
    std::string listed;
    for (auto artifact : ARTIFACTS) {
        if (!listed.empty()) listed += ", ";
        listed += "`" + std::string(artifact) + "`";
    }
    return listed;
}

// Counts the bytes that start a character, skipping UTF-8 continuation bytes (binary 10xxxxxx).
// "é" is 0xC3 0xA9: two bytes, but one code point.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

/// GitHub refuses a longer body, and a refused item would stop every later
/// run there: the text is cut at a character boundary and its last line
/// sends the reader to the file.
std::string fitted(std::string body, const std::filesystem::path& file) {
    if (code_points(body) <= BODY_LIMIT) return body;
    const std::string closing = "\n\n" + std::string(CUT_NOTE) + "`" + text::display_path(file) + "`.";
    // The closing note counts against the limit too: a note of 100 code points leaves 65436 for
    // the text. `std::min` keeps the unsigned subtraction from wrapping below zero.
    const std::size_t keep = BODY_LIMIT - std::min(BODY_LIMIT, code_points(closing));
    std::size_t kept = 0;
    std::size_t at = 0;
    for (; at < body.size(); ++at) {
        // `kept` grows only at the first byte of a character, so the loop stops where character
        // `keep` + 1 begins and no character is split. With `keep` 2, "aéb" stops at byte 3 and
        // leaves "aé".
        if ((body[at] & 0xC0) != 0x80 && kept++ == keep) break;
    }
    body.resize(at);
    return body + closing;
}

}  // namespace

std::string titleize(std::string_view text) { return status::titleize(text); }

std::string workstream_title(std::string_view name) { return numbered_title("Workstream", name); }

std::string artifact_title(std::string_view name, std::string_view artifact) {
    return std::string(name) + "/" + std::string(artifact);
}

std::string patch_title(std::string_view stem) { return numbered_title("Patch", stem); }

// There is no document here, so a cut body points to the workstream's status file.
std::string workstream_body(const ItemFacts& item) {
    return fitted(std::string(MANAGED_BANNER) + "\n\n- Workstream: `" + std::string(item.name) + "`\n- Status: `" +
           std::string(item.status) + "`\n- Summary: " + std::string(item.summary) + "\n- Path: `" +
           text::display_path(item.path) + "`\n- Synced files: " + synced_files() + "\n",
                  status::status_path(status::TrackedKind::Workstream, item.path));
}

// The status shown is the workstream's, as `ItemFacts` holds none for a single artifact. The fact
// list ends without a newline because `with_document` adds the separator.
std::string artifact_body(const ItemFacts& workstream, std::string_view artifact, std::string_view document) {
    return fitted(with_document(std::string(MANAGED_BANNER) + "\n\n- Workstream: `" + std::string(workstream.name) +
                                    "`\n- Artifact: `" + std::string(artifact) + "`\n- Status: `" +
                                    std::string(workstream.status) + "`\n- Path: `" +
                                    text::display_path(workstream.path / artifact) + "`",
                                document),
                  workstream.path / artifact);
}

// `patch.path` is the document itself, so it serves both the Path line and the cut note.
std::string patch_body(const ItemFacts& patch, std::string_view document) {
    return fitted(with_document(std::string(MANAGED_BANNER) + "\n\n- Patch: `" + std::string(patch.name) +
                                    "`\n- Status: `" + std::string(patch.status) + "`\n- Summary: " +
                                    std::string(patch.summary) + "\n- Path: `" + text::display_path(patch.path) + "`",
                                document),
                  patch.path);
}

}  // namespace tavrin_workflow::github
