#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "github/linkage.h"
#include "github/repo_ref.h"
#include "platform/error.h"
#include "platform/json.h"

/// GitHub's REST API through the GitHub command-line client's `api`
/// command: one child process per request, the body on its standard input.
namespace tavrin_workflow::github {

/// An issue object as GitHub returns it, reduced to what the sync keeps.
/// Read from an object whose `id`, `number` and `html_url` are each given
/// once (other keys skipped), or from the array [id, number, html_url].
struct IssueResponse {
    std::uint64_t id = 0;
    std::uint64_t number = 0;
    std::string html_url;

    [[nodiscard]] IssueLink link() const { return IssueLink{id, number, html_url}; }
    bool operator==(const IssueResponse&) const = default;
};

struct GhClient {
    std::filesystem::path root;  ///< the working directory of every call
    std::string bin;             ///< the program run; quoted in failure messages as given

    /// Runs `{bin} api {path}` with GitHub's JSON media type and API version,
    /// "--method" unless the method is exactly "GET", and "--input -" with the
    /// compact body on standard input when there is one (without a body the
    /// child inherits this process's input). Reads the output as `Shape`:
    /// `IssueResponse`, `std::vector<IssueResponse>` or any `json::Value`.
    template <class Shape>
    [[nodiscard]] Result<Shape> api(std::string_view method, std::string_view path,
                                    std::optional<json::Value> body = std::nullopt) const;

    /// PATCHes the issue's title, body and state and returns its link.
    [[nodiscard]] Result<IssueLink> update_issue(const RepoRef& repo, std::uint64_t number, std::string_view title,
                                                 std::string_view body, std::string_view state) const;
};

extern template Result<IssueResponse> GhClient::api<IssueResponse>(std::string_view, std::string_view,
                                                                   std::optional<json::Value>) const;
extern template Result<std::vector<IssueResponse>> GhClient::api<std::vector<IssueResponse>>(
    std::string_view, std::string_view, std::optional<json::Value>) const;
extern template Result<json::Value> GhClient::api<json::Value>(std::string_view, std::string_view,
                                                               std::optional<json::Value>) const;

/// An issue, or a list of issues, as `api` reads what `gh` prints.
[[nodiscard]] Result<IssueResponse> read_issue(std::string_view output);
[[nodiscard]] Result<std::vector<IssueResponse>> read_issues(std::string_view output);

/// "/repos/{owner}/{name}/issues".
[[nodiscard]] std::string issues_path(const RepoRef& repo);

/// A JSON object of text members.
[[nodiscard]] json::Value text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members);

}  // namespace tavrin_workflow::github
