/*
 * Turns the YAML text of the GitHub settings into a `GithubConfig` and back. Reading walks the
 * top-level mapping once, hands the nested `auto_sync` value to its own reader and stops at the
 * first error. Writing builds the mappings in a fixed key order and leaves the rendering to the
 * YAML layer. Both directions work on text in memory, so loading and storing the file is up to the
 * caller.
 */
#include "github/config.h"

#include <optional>
#include <utility>

#include "platform/yaml.h"
#include "platform/yaml_fields.h"

namespace tavrin_workflow::github {

namespace {

// Only keys that are present overwrite a field, so a partial mapping keeps the defaults for the
// rest: `enabled: true` alone gives mode "changed".
Result<AutoSyncConfig> read_auto_sync(const yaml::Value& value) {
    if (yaml::is_null(value)) return AutoSyncConfig::default_();
    const auto* entries = TRY(yaml::field<yaml::Mapping>(value, "auto_sync"));
    AutoSyncConfig config;
    for (const auto& [key, entry] : *entries) {
        const auto* name = yaml::as<std::string>(key);
        // A key that is not text cannot match a known name, so it is skipped like an unknown one.
        if (!name) continue;
        if (*name == "enabled") config.enabled = *TRY(yaml::field<bool>(entry, "auto_sync.enabled"));
        if (*name == "mode") config.mode = *TRY(yaml::field<std::string>(entry, "auto_sync.mode"));
    }
    return config;
}

// Takes the entries by value so that keys and values can be moved out; their order becomes the
// order of the mapping.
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
    const auto* entries = yaml::as<yaml::Mapping>(document);
    if (!entries) return fail("GitHub config must be a mapping");
    GithubConfig config;
    // Optionals tell a missing key from one that holds false or an empty text.
    std::optional<bool> enabled;
    std::optional<std::string> repo;
    for (const auto& [key, value] : *entries) {
        const auto* name = yaml::as<std::string>(key);
        if (!name) continue;
        if (*name == "enabled") enabled = *TRY(yaml::field<bool>(value, *name));
        if (*name == "repo") repo = *TRY(yaml::field<std::string>(value, *name));
        if (*name == "auto_sync") config.auto_sync = TRY(read_auto_sync(value));
    }
    // Checked after the loop, so the keys may come in any order; `enabled: false` passes because
    // the optional holds a value.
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
