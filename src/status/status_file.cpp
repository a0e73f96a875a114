/*
 * Turns a status file into a StatusFile and back. Reading loads the text, splits off the front
 * matter and sorts its keys into known fields and extras; writing renders them again and puts the
 * body after them. Parsing knows no path, so its faults travel as Invalid until the reading side
 * adds the path. The setters change only the object in memory, and nothing reaches the disk before
 * write.
 */
#include "status/status_file.h"

#include <chrono>
#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/yaml_fields.h"
#include "status/front_matter.h"

namespace tavrin_workflow::status {

namespace fs = std::filesystem;

// The match is exact, so `Open` is refused. The message spells out the values by hand and has to
// change together with STATUS_VALUES.
Result<> validate_status(std::string_view value) {
    for (auto known : STATUS_VALUES) {
        if (value == known) return {};
    }
    return fail("Unsupported status `" + std::string(value) + "`. Valid values are: proposed, open, completed");
}

std::string today_string() {
    // The system clock counts in UTC, so around midnight this date can differ from the local one.
    std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()),
                  static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
    return text;
}

std::string join_pr_numbers(std::span<const std::uint64_t> numbers) {
    std::string joined;
    for (auto number : numbers) {
        if (!joined.empty()) joined += ", ";
        joined += std::to_string(number);
    }
    return joined;
}

namespace {

using Invalid = StatusFile::Invalid;

/// Messages that go on with the file's path.
std::unexpected<Invalid> fail_in(std::string message) {
    return std::unexpected(Invalid{std::move(message), true, nullptr});
}

std::unexpected<Invalid> fail_plain(std::string message) {
    return std::unexpected(Invalid{std::move(message), false, nullptr});
}

/// `yaml::field`, its message going on with the file's path.
template <class T>
std::expected<const T*, Invalid> field_in(const yaml::Value& value, std::string_view key) {
    auto read = yaml::field<T>(value, key);
    if (!read) return fail_in(std::move(read).error().message);
    return *read;
}

// One entry that is not an unsigned number fails the whole list. An empty sequence gives a list
// that is present but empty, which write puts out again as `prs`, unlike a missing key.
std::expected<std::vector<std::uint64_t>, Invalid> read_prs(const yaml::Value& value) {
    const auto* entries = TRY(field_in<yaml::Sequence>(value, "prs"));
    std::vector<std::uint64_t> numbers;
    numbers.reserve(entries->size());
    for (const auto& entry : *entries) {
        const auto* number = yaml::as<std::uint64_t>(entry);
        if (!number) return fail_in("`prs` entries must be numbers");
        numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace

// Uses the fault up, so it is called on an rvalue. With names_file set, the message goes on with "
// in " and the path; otherwise it stands alone and the path is dropped.
Error StatusFile::Invalid::at(const fs::path& path) && {
    return Error{names_file ? path_message(message + " in ", path) : std::move(message), std::move(cause)};
}

Result<StatusFile> StatusFile::read(const fs::path& path) {
    yaml::Reader reader;
    return read(files::working_directory(), {}, path.c_str(), reader);
}

// The file is opened as `name` relative to `at`; `at_path` serves only the messages. Passing the
// reader in lets a caller use one for many files.
Result<StatusFile> StatusFile::read(const files::Directory& at, const fs::path& at_path, const char* name,
                                    yaml::Reader& reader) {
    const auto text = files::read_text(at, name);
    if (!text) return std::unexpected(with_cause(path_message("Failed to read ", at_path / name), text.error()));
    auto file = parse(*text, reader);
    if (!file) return std::unexpected(std::move(file).error().at(at_path / name));
    return std::move(*file);
}

std::expected<StatusFile, Invalid> StatusFile::parse(std::string_view text, yaml::Reader& reader) {
    const auto parts = split_front_matter(text);
    if (!parts) {
        return fail_plain(parts.error() == FrontMatterFault::NoOpening ? "Status file must start with frontmatter"
                                                                       : "Status file frontmatter must end with `---`");
    }

    auto read = reader.read_mapping(parts->yaml);
    if (!read)
        return std::unexpected(
            Invalid{"Invalid frontmatter", true, std::make_shared<const Error>(std::move(read).error())});
    yaml::Mapping& entries = *read;

    StatusFile file;
    file.body = std::string(parts->body);
    // Flags record that a key was seen, because an empty `summary` is allowed and could not be
    // told from a missing one by its value.
    bool has_status = false, has_summary = false, has_updated = false;
    for (auto& [key_value, value] : entries) {
        const auto* key = yaml::as<std::string>(key_value);
        if (!key) return fail_in("Frontmatter keys must be strings");
        if (*key == "status") {
            file.status = *TRY(field_in<std::string>(value, *key));
            // An unknown status makes the whole file unreadable, so it also blocks changes that
            // start by reading the file.
            if (auto valid = validate_status(file.status); !valid) return fail_plain(std::move(valid).error().message);
            has_status = true;
        } else if (*key == "summary") {
            file.summary = *TRY(field_in<std::string>(value, *key));
            has_summary = true;
        } else if (*key == "updated") {
            file.updated = *TRY(field_in<std::string>(value, *key));
            has_updated = true;
        } else if (*key == "prs") {
            file.prs = TRY(read_prs(value));
        } else {
            // Unknown keys are kept so that a later write does not lose them. The value is moved
            // out of the parsed mapping, which is not used again.
            file.extra.insert_or_assign(*key, std::move(value));
        }
    }
    // Checked only after all entries, so a bad value is reported before a missing field.
    if (!has_status) return fail_in("Missing required `status` field");
    if (!has_summary) return fail_in("Missing required `summary` field");
    if (!has_updated) return fail_in("Missing required `updated` field");
    return file;
}

Result<> StatusFile::write(const StatusFile& file, const fs::path& root, const fs::path& path) {
    // The order is fixed: status, summary, updated, `prs` when present, then the extras, whatever
    // order the file had when it was read.
    yaml::Mapping entries;
    auto add = [&](std::string key, yaml::Value value) { entries.emplace_back(yaml::Value{std::move(key)}, std::move(value)); };
    add("status", yaml::Value{file.status});
    add("summary", yaml::Value{file.summary});
    add("updated", yaml::Value{file.updated});
    if (file.prs) {
        yaml::Sequence numbers;
        for (auto number : *file.prs) numbers.push_back(yaml::Value{number});
        add("prs", yaml::Value{std::move(numbers)});
    }
    for (const auto& [key, value] : file.extra) add(key, value);

    auto rendered = TRY(context(yaml::write(yaml::Value{std::move(entries)}),
                                [] { return std::string("Failed to render status frontmatter"); }));
    // The opening line is added below, so any the writer put first are taken off to leave just
    // one. This is a view into `rendered`, which must stay alive and unchanged until the text is
    // built.
    std::string_view yaml_text = rendered;
    while (yaml_text.starts_with(FRONT_MATTER_OPENING)) yaml_text.remove_prefix(FRONT_MATTER_OPENING.size());

    std::string text;
    text.reserve(FRONT_MATTER_OPENING.size() + yaml_text.size() + FRONT_MATTER_CLOSING.size() + file.body.size() + 2);
    text += FRONT_MATTER_OPENING;
    text += yaml_text;
    text += FRONT_MATTER_CLOSING;
    std::string_view body = file.body;
    // For a body of line feeds alone the search gives npos, and min turns that into the full size,
    // so the body becomes empty. Otherwise the leading line feeds are replaced by exactly one:
    // `\n\nText` is written as `\nText\n`, and repeated reads and writes do not add more.
    body.remove_prefix(std::min(body.find_first_not_of('\n'), body.size()));
    if (!body.empty()) {
        text += '\n';
        text += body;
        if (!body.ends_with('\n')) text += '\n';
    }
    return context(files::write_text(root, path, text), "Failed to write ", path);
}

Result<> StatusFile::set_status(StatusFile& file, std::string_view value) {
    // Validation comes first, so a refused value leaves the file object as it was.
    TRY(validate_status(value));
    file.status = std::string(value);
    return {};
}

void StatusFile::set_summary(StatusFile& file, std::string_view value) { file.summary = std::string(value); }

// The other setters leave `updated` alone; a caller that wants the new date must call this before
// write.
void StatusFile::touch_updated(StatusFile& file) { file.updated = today_string(); }

// Gives null when the key is absent. The pointer leads into `file`, so it must not outlive it, and
// set_extra_value on the same key changes what it points to.
const yaml::Value* StatusFile::extra_value(const StatusFile& file, std::string_view key) {
    auto found = file.extra.find(std::string(key));
    return found == file.extra.end() ? nullptr : &found->second;
}

// The key must not be `status`, `summary`, `updated` or `prs`: write adds the extras after those
// fields without comparing, so the key would appear twice.
void StatusFile::set_extra_value(StatusFile& file, std::string_view key, yaml::Value value) {
    file.extra.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace tavrin_workflow::status
