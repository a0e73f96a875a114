#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "github/linkage.h"
#include "github/repo_ref.h"
#include "platform/error.h"
#include "platform/json.h"
#include "platform/process.h"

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

/// Where a run's passing remarks go (a wait for GitHub's rate limit); the
/// entry decides whether and how they are shown.
using Notice = std::function<void(const std::string& line)>;

/// How long a call waits before it is sent again after GitHub's secondary
/// rate limit, when GitHub gives no time itself.
inline constexpr std::chrono::seconds DEFAULT_RETRY_WAIT{60};

struct GhClient {
    std::filesystem::path root;  ///< the working directory of every call
    std::string bin;             ///< the program run; quoted in failure messages as given
    Notice notice{};             ///< told of each wait before a call is sent again
    std::chrono::seconds retry_wait = DEFAULT_RETRY_WAIT;

    /// Calls sent again after a secondary rate limit, at most, for one request.
    static constexpr int MAX_RETRIES = 5;

    /// Runs `{bin} api {path}` with GitHub's JSON media type and API version,
    /// "--method" unless the method is exactly "GET", and "--input -" with the
    /// compact body on standard input when there is one (without a body the
    /// child inherits this process's input). A call that meets GitHub's
    /// secondary rate limit (403) or 429 is sent again after `retry_wait`,
    /// at most `MAX_RETRIES` times, each wait told to `notice` first as
    /// "GitHub rate limit reached; retrying `{path}` in {seconds} s". Output
    /// past the child's stream cap fails as an unreadable response. Reads
    /// the output as `Shape`:
    /// `IssueResponse`, `std::vector<IssueResponse>` or any `json::Value`.
    template <class Shape>
    [[nodiscard]] Result<Shape> api(std::string_view method, std::string_view path,
                                    std::optional<json::Value> body = std::nullopt) const;

    /// PATCHes the issue's title, body and state and returns its link,
    /// checked with `checked_link` against `repo` and `number`.
    [[nodiscard]] Result<IssueLink> update_issue(const RepoRef& repo, std::uint64_t number, std::string_view title,
                                                 std::string_view body, std::string_view state) const;

private:
    /// The child's standard output once it has ended with success.
    [[nodiscard]] Result<std::string> run_with_retries(const process::Request& request, std::string_view path) const;
};

extern template Result<IssueResponse> GhClient::api<IssueResponse>(std::string_view, std::string_view,
                                                                   std::optional<json::Value>) const;
extern template Result<std::vector<IssueResponse>> GhClient::api<std::vector<IssueResponse>>(
    std::string_view, std::string_view, std::optional<json::Value>) const;
extern template Result<json::Value> GhClient::api<json::Value>(std::string_view, std::string_view,
                                                               std::optional<json::Value>) const;

/// The link of an issue that GitHub answered `path` with, once the answer
/// is known to be an issue of `repo` (its `html_url` names the repository,
/// on any host, owner and name in any case) and, when `number` is given,
/// the issue asked for. Otherwise fails with "GitHub answered `{path}` with
/// another issue: {html_url}".
[[nodiscard]] Result<IssueLink> checked_link(const RepoRef& repo, std::string_view path,
                                             const IssueResponse& response,
                                             std::optional<std::uint64_t> number = std::nullopt);

/// An issue, or a list of issues, as `api` reads what `gh` prints.
[[nodiscard]] Result<IssueResponse> read_issue(std::string_view output);
[[nodiscard]] Result<std::vector<IssueResponse>> read_issues(std::string_view output);

/// "/repos/{owner}/{name}/issues".
[[nodiscard]] std::string issues_path(const RepoRef& repo);

/// A JSON object of text members.
[[nodiscard]] json::Value text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members);

}  // namespace tavrin_workflow::github
