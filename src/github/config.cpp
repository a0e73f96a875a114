/*
 * Converts between YAML text and `GithubConfig` in both directions. Reading walks the top-level
 * mapping once, hands each known key to a reader for its type, and only then checks that the
 * required keys turned up. Writing builds the same keys in a fixed order and lets the YAML writer
 * render them.
 */
#include "github/config.h"

#include <optional>
#include <utility>

#include "platform/yaml.h"

namespace tavrin_workflow::github {

namespace {

// Null for a key that is not text, which callers skip like an unknown key. The pointer refers into
// `key` and must not outlive it.
const std::string* key_text(const yaml::Value& key) { return std::get_if<std::string>(&yaml::untagged(key).data); }

Result<bool> read_bool(const yaml::Value& value, std::string_view key) {
    const auto* flag = std::get_if<bool>(&yaml::untagged(value).data);
    if (!flag) return fail("`" + std::string(key) + "` must be a boolean");
    return *flag;
}

Result<std::string> read_text(const yaml::Value& value, std::string_view key) {
    const auto* text = std::get_if<std::string>(&yaml::untagged(value).data);
    if (!text) return fail("`" + std::string(key) + "` must be a string");
    return *text;
}

Result<AutoSyncConfig> read_auto_sync(const yaml::Value& value) {
    const auto& inner = yaml::untagged(value);
    // A bare `auto_sync:` line reads as null and counts as absent. A mapping that gives only
    // `enabled: true` keeps the mode "changed" from the member initialiser.
    if (std::holds_alternative<yaml::Null>(inner.data)) return AutoSyncConfig::default_();
    const auto* entries = std::get_if<yaml::Mapping>(&inner.data);
    if (!entries) return fail("`auto_sync` must be a mapping");
    AutoSyncConfig config;
    for (const auto& [key, entry] : *entries) {
        const auto* name = key_text(key);
        if (!name) continue;
        if (*name == "enabled") config.enabled = TRY(read_bool(entry, "auto_sync.enabled"));
        if (*name == "mode") config.mode = TRY(read_text(entry, "auto_sync.mode"));
    }
    return config;
}

// Entries are appended in the order given, which fixes the order of the keys in the written file.
yaml::Value entry_map(std::vector<std::pair<std::string, yaml::Value>> entries) {
    yaml::Mapping mapping;
    for (auto& [key, value] : entries) mapping.push_back(yaml::Entry{yaml::Value{std::move(key)}, std::move(value)});
    return yaml::Value{std::move(mapping)};
}

}  // namespace

std::string default_auto_sync_mode() { return "changed"; }

AutoSyncConfig AutoSyncConfig::default_() { return AutoSyncConfig{}; }

Result<GithubConfig> read_config(std::string_view text) {
    // The reader already refuses a key given twice at any level.
    auto document = TRY(yaml::read(text));
    const auto* entries = std::get_if<yaml::Mapping>(&yaml::untagged(document).data);
    if (!entries) return fail("GitHub config must be a mapping");
    GithubConfig config;
    // Optionals tell an absent key from a given one: `enabled: false` is valid, while the default
    // false in `config` would hide that the key is missing.
    std::optional<bool> enabled;
    std::optional<std::string> repo;
    // A value of the wrong type returns at once, so it is reported ahead of a missing required
    // key.
    for (const auto& [key, value] : *entries) {
        const auto* name = key_text(key);
        if (!name) continue;
        if (*name == "enabled") enabled = TRY(read_bool(value, *name));
        if (*name == "repo") repo = TRY(read_text(value, *name));
        if (*name == "auto_sync") config.auto_sync = TRY(read_auto_sync(value));
    }
    if (!enabled) return fail("Missing required `enabled` field");
    if (!repo) return fail("Missing required `repo` field");
    config.enabled = *enabled;
    config.repo = std::move(*repo);
    return config;
}

Result<std::string> write_config(const GithubConfig& config) {
    auto auto_sync = entry_map({{"enabled", yaml::Value{config.auto_sync.enabled}},
                                {"mode", yaml::Value{config.auto_sync.mode}}});
    return yaml::write(entry_map({{"enabled", yaml::Value{config.enabled}},
                                  {"repo", yaml::Value{config.repo}},
                                  {"auto_sync", std::move(auto_sync)}}));
}

}  // namespace tavrin_workflow::github
