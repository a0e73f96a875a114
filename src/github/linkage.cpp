/*
 * Converts between the `github` value in an item's front matter and a `GithubLinkage`. Reading
 * goes down from the whole value to the single links, and the first malformed part fails the whole
 * read. Writing builds the value anew from the linkage. Both work on a `StatusFile` in memory, so
 * saving the change is left to the caller.
 */
#include "github/linkage.h"

#include <utility>

#include "platform/yaml.h"
#include "platform/yaml_fields.h"

namespace tavrin_workflow::github {

namespace {

constexpr std::string_view KEY = "github";

// Unlike the config reader, which skips keys that are not text, the linkage readers refuse them
// with this message.
constexpr std::string_view FIELD_NAMES = "field names must be strings";

// Reads a complete link or fails. The optionals record which fields were seen, so an `id` of 0
// counts as present while a missing one does not.
Result<IssueLink> read_link(const yaml::Value& value) {
    const auto* entries = TRY(yaml::expect<yaml::Mapping>(value, "an issue link must be a mapping"));
    std::optional<std::uint64_t> id, number;
    std::optional<std::string> url;
    for (const auto& [key, entry] : *entries) {
        const auto* name = TRY(yaml::expect<std::string>(key, FIELD_NAMES));
        if (*name == "id") id = *TRY(yaml::field<std::uint64_t>(entry, *name));
        if (*name == "number") number = *TRY(yaml::field<std::uint64_t>(entry, *name));
        if (*name == "url") url = *TRY(yaml::field<std::string>(entry, *name));
    }
    if (!id || !number || !url) return fail("an issue link needs `id`, `number` and `url`");
    return IssueLink{*id, *number, std::move(*url)};
}

// Null is how the writer puts an absent link, so it reads back as none; a mapping that lacks a
// field is still an error.
Result<std::optional<IssueLink>> read_optional_link(const yaml::Value& value) {
    if (yaml::is_null(value)) return std::optional<IssueLink>{};
    return TRY(read_link(value));
}

// Keys other than the three below are passed over. `GithubLinkage` has no place for them, so a
// value built from it no longer contains them.
Result<GithubLinkage> read_value(const yaml::Value& value) {
    GithubLinkage linkage;
    if (yaml::is_null(value)) return linkage;
    const auto* entries = TRY(yaml::field<yaml::Mapping>(value, KEY));
    for (const auto& [key, entry] : *entries) {
        const auto* name = TRY(yaml::expect<std::string>(key, FIELD_NAMES));
        if (*name == "issue") linkage.issue = TRY(read_optional_link(entry));
        if (*name == "parent_issue") linkage.parent_issue = TRY(read_optional_link(entry));
        if (*name == "sub_issues" && !yaml::is_null(entry)) {
            const auto* links = TRY(yaml::field<yaml::Mapping>(entry, *name));
            for (const auto& [artifact, link] : *links) {
                const auto* file_name = TRY(yaml::expect<std::string>(artifact, FIELD_NAMES));
                // Uses `read_link`, not the optional form: an artifact without an issue is left
                // out of the mapping instead of being listed as null.
                linkage.sub_issues.insert_or_assign(*file_name, TRY(read_link(link)));
            }
        }
    }
    return linkage;
}

yaml::Value text(std::string value) { return yaml::Value{std::move(value)}; }

// The keys must match the names `read_link` looks for, and all three are written because it
// requires them all.
yaml::Value link_value(const IssueLink& link) {
    return yaml::Value{yaml::Mapping{{text("id"), yaml::Value{link.id}},
                                     {text("number"), yaml::Value{link.number}},
                                     {text("url"), text(link.url)}}};
}

// A default `yaml::Value` stands for null here, which `read_optional_link` turns back into no
// link.
yaml::Value optional_link_value(const std::optional<IssueLink>& link) {
    return link ? link_value(*link) : yaml::Value{};
}

}  // namespace

Result<GithubLinkage> read_linkage(const status::StatusFile& file) {
    const auto* value = status::StatusFile::extra_value(file, KEY);
    if (!value) return GithubLinkage{};
    return context(read_value(*value), [] { return std::string("Failed to parse `github` linkage metadata."); });
}

Result<> set_linkage_on_status(status::StatusFile& file, const GithubLinkage& linkage) {
    yaml::Mapping sub_issues;
    // The map iterates in key order, so equal linkages give the same sequence of entries, whatever
    // order the artifacts were linked in.
    for (const auto& [artifact, link] : linkage.sub_issues) sub_issues.push_back(yaml::Entry{text(artifact), link_value(link)});
    // All three keys are written for workstreams and patches alike; without artifact links
    // `sub_issues` is an empty mapping, which reads back as an empty map.
    yaml::Value value{yaml::Mapping{{text("issue"), optional_link_value(linkage.issue)},
                                    {text("parent_issue"), optional_link_value(linkage.parent_issue)},
                                    {text("sub_issues"), yaml::Value{std::move(sub_issues)}}}};
    // Rendered once here so that a value the writer refuses fails now, with
    // the front matter untouched, rather than when the file is written.
    TRY(context(yaml::write(value), [] { return std::string("Failed to render GitHub linkage"); }));
    // `value` may be moved only now, as the trial rendering above still needed it.
    status::StatusFile::set_extra_value(file, KEY, std::move(value));
    return {};
}

}  // namespace tavrin_workflow::github
