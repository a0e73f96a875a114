#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/yaml.h"

namespace tavrin_workflow::status {

/// The status vocabulary, in display and cycle order.
inline constexpr std::array<std::string_view, 3> STATUS_VALUES{"proposed", "open", "completed"};

/// Succeeds for exactly one of `STATUS_VALUES` (case-sensitive).
[[nodiscard]] Result<> validate_status(std::string_view value);

/// Today's calendar date in UTC as YYYY-MM-DD.
[[nodiscard]] std::string today_string();

/// The pull-request numbers in decimal, joined by ", " as every listing of
/// them shows them; empty for none.
[[nodiscard]] std::string join_pr_numbers(std::span<const std::uint64_t> numbers);

/// The parsed front matter of one tracked item and the Markdown after it.
/// Made only by `read`, stored only by `write`; it does not remember its path.
struct StatusFile {
    std::string status;
    std::string summary;
    std::string updated;
    std::string body;
    std::optional<std::vector<std::uint64_t>> prs;
    /// Every other key, ordered byte by byte, with its value as read (tags kept).
    std::map<std::string, yaml::Value> extra;

    [[nodiscard]] static Result<StatusFile> read(const std::filesystem::path& path);

    /// `read` of the file `name` relative to the open folder `at`, which is
    /// `at_path` in the errors; its YAML is read through `reader`. The path
    /// is only put together for an error, so that reading many files makes
    /// none for those that pass.
    [[nodiscard]] static Result<StatusFile> read(const files::Directory& at, const std::filesystem::path& at_path,
                                                 const char* name, yaml::Reader& reader);

    /// Why a text that was read is no status file, told before its path is
    /// known.
    struct Invalid {
        std::string message;  ///< without the path
        bool names_file;      ///< the message goes on with " in " and the path
        std::shared_ptr<const Error> cause;

        /// The error `read` gives for the file at `path`.
        [[nodiscard]] Error at(const std::filesystem::path& path) &&;
    };

    /// `read` of a file's text, already read, its YAML read through `reader`.
    [[nodiscard]] static std::expected<StatusFile, Invalid> parse(std::string_view text, yaml::Reader& reader);
    /// Writes the file at `path`, which must lie inside `root` once links are
    /// resolved (see `files::confine`).
    [[nodiscard]] static Result<> write(const StatusFile& file, const std::filesystem::path& root,
                                        const std::filesystem::path& path);

    [[nodiscard]] static Result<> set_status(StatusFile& file, std::string_view value);
    static void set_summary(StatusFile& file, std::string_view value);
    static void touch_updated(StatusFile& file);
    [[nodiscard]] static const yaml::Value* extra_value(const StatusFile& file, std::string_view key);
    static void set_extra_value(StatusFile& file, std::string_view key, yaml::Value value);

    bool operator==(const StatusFile&) const = default;
};

}  // namespace tavrin_workflow::status
