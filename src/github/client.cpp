#include "github/client.h"

#include <type_traits>
#include <utility>

#include "platform/process.h"
#include "platform/text.h"

namespace tavrin_workflow::github {

namespace {

const std::vector<std::string> ISSUE_KEYS{"id", "number", "html_url"};

Result<std::uint64_t> count(const json::Value& value, std::string_view key) {
    const auto* number = std::get_if<std::uint64_t>(&value.data);
    if (!number) return fail("`" + std::string(key) + "` must be a non-negative integer");
    return *number;
}

Result<std::string> url(const json::Value& value) {
    const auto* text = std::get_if<std::string>(&value.data);
    if (!text) return fail("`html_url` must be a string");
    return *text;
}

Result<IssueResponse> issue_from(const json::Value& value) {
    if (const auto* items = std::get_if<json::Array>(&value.data)) {
        if (items->size() != 3) return fail("an issue array must hold id, number and html_url");
        return IssueResponse{TRY(count((*items)[0], "id")), TRY(count((*items)[1], "number")), TRY(url((*items)[2]))};
    }
    const auto* members = std::get_if<json::Object>(&value.data);
    if (!members) return fail("an issue must be an object");
    auto id = members->find("id");
    auto number = members->find("number");
    auto html_url = members->find("html_url");
    if (id == members->end()) return fail("missing field `id`");
    if (number == members->end()) return fail("missing field `number`");
    if (html_url == members->end()) return fail("missing field `html_url`");
    return IssueResponse{TRY(count(id->second, "id")), TRY(count(number->second, "number")),
                         TRY(url(html_url->second))};
}

template <class Shape>
Result<Shape> read_shape(std::string_view output) {
    if constexpr (std::is_same_v<Shape, IssueResponse>) {
        return issue_from(TRY(json::read(output, json::UniqueKeys{ISSUE_KEYS, 0})));
    } else if constexpr (std::is_same_v<Shape, std::vector<IssueResponse>>) {
        auto value = TRY(json::read(output, json::UniqueKeys{ISSUE_KEYS, 1}));
        const auto* items = std::get_if<json::Array>(&value.data);
        if (!items) return fail("a list of issues must be an array");
        std::vector<IssueResponse> issues;
        for (const auto& item : *items) issues.push_back(TRY(issue_from(item)));
        return issues;
    } else {
        return json::read(output);
    }
}

}  // namespace

Result<IssueResponse> read_issue(std::string_view output) { return read_shape<IssueResponse>(output); }

Result<std::vector<IssueResponse>> read_issues(std::string_view output) {
    return read_shape<std::vector<IssueResponse>>(output);
}

template <class Shape>
Result<Shape> GhClient::api(std::string_view method, std::string_view path, std::optional<json::Value> body) const {
    process::Request request{bin,
                             {"api", std::string(path), "-H", "Accept: application/vnd.github+json", "-H",
                              "X-GitHub-Api-Version: 2022-11-28"},
                             root,
                             process::Input::inherit};
    if (method != "GET") {
        request.arguments.emplace_back("--method");
        request.arguments.emplace_back(method);
    }
    if (body) {
        request.arguments.emplace_back("--input");
        request.arguments.emplace_back("-");
        request.input = process::Input::pipe;
        request.input_text = json::write(*body);
    }

    auto run = process::run(request);
    if (!run) {
        auto& failure = run.error();
        switch (failure.stage) {
            case process::Stage::start:
                return std::unexpected(with_cause("Failed to spawn `" + bin + "`.", std::move(failure.cause)));
            case process::Stage::input:
                return std::unexpected(
                    with_cause("Failed to write request body to `" + bin + "`.", std::move(failure.cause)));
            case process::Stage::wait:
                break;
        }
        return std::unexpected(with_cause("Failed to wait for `" + bin + "`.", std::move(failure.cause)));
    }
    if (!run->exit.succeeded()) {
        return fail("GitHub API call failed for `" + std::string(path) +
                    "`: " + std::string(text::trim_white_space(text::lossy_utf8(run->standard_error))));
    }
    return context(read_shape<Shape>(run->standard_output), [&] {
        return "Failed to parse GitHub API response for `" + std::string(path) + "`.";
    });
}

template Result<IssueResponse> GhClient::api<IssueResponse>(std::string_view, std::string_view,
                                                            std::optional<json::Value>) const;
template Result<std::vector<IssueResponse>> GhClient::api<std::vector<IssueResponse>>(
    std::string_view, std::string_view, std::optional<json::Value>) const;
template Result<json::Value> GhClient::api<json::Value>(std::string_view, std::string_view,
                                                        std::optional<json::Value>) const;

Result<IssueLink> GhClient::update_issue(const RepoRef& repo, std::uint64_t number, std::string_view title,
                                         std::string_view body, std::string_view state) const {
    auto response = TRY(api<IssueResponse>("PATCH", issues_path(repo) + "/" + std::to_string(number),
                                           text_object({{"title", title}, {"body", body}, {"state", state}})));
    return response.link();
}

std::string issues_path(const RepoRef& repo) { return "/repos/" + repo.owner + "/" + repo.name + "/issues"; }

json::Value text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    json::Object object;
    for (const auto& [key, value] : members) object.insert_or_assign(std::string(key), json::Value{std::string(value)});
    return json::Value{std::move(object)};
}

}  // namespace tavrin_workflow::github
