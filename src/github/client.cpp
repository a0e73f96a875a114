/*
 * Sends GitHub REST requests by running a command-line client as a child process, and turns what
 * it prints into issues or plain JSON. `api` builds the arguments, `run_with_retries` runs them
 * and blocks the calling thread while it waits out a rate limit, and `read_shape` parses the
 * output. Updating an issue adds a last step, in which `checked_link` refuses an answer about a
 * different issue. The template is defined here, so other source files can use only the shapes
 * instantiated below.
 */
#include "github/client.h"

#include <algorithm>
#include <cctype>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/json_fields.h"
#include "platform/text.h"

namespace tavrin_workflow::github {

namespace {

// Handed to the JSON reader so that an issue giving one of these keys twice is refused, rather
// than read with either value.
const std::vector<std::string> ISSUE_KEYS{"id", "number", "html_url"};

/// The three fields are found first, in either form, and only then read:
/// a missing field is named before a field of the wrong kind.
Result<IssueResponse> issue_from(const json::Value& value) {
    const json::Value *id = nullptr, *number = nullptr, *html_url = nullptr;
    if (const auto* items = json::as<json::Array>(value)) {
        if (items->size() != 3) return fail("an issue array must hold id, number and html_url");
        id = &(*items)[0];
        number = &(*items)[1];
        html_url = &(*items)[2];
    } else {
        const auto* members = TRY(json::expect<json::Object>(value, "an issue must be an object"));
        id = json::member(*members, "id");
        number = json::member(*members, "number");
        html_url = json::member(*members, "html_url");
        // An object with a text `id` and no `number` fails here on the missing `number`, before
        // the kind of `id` is looked at.
        if (!id) return fail("missing field `id`");
        if (!number) return fail("missing field `number`");
        if (!html_url) return fail("missing field `html_url`");
    }
    return IssueResponse{*TRY(json::field<std::uint64_t>(*id, "id")),
                         *TRY(json::field<std::uint64_t>(*number, "number")),
                         *TRY(json::field<std::string>(*html_url, "html_url"))};
}

// Picks the parsing rules at compile time. The number beside the keys is 0 for a lone issue and 1
// for a list, whose issues sit one level down; other JSON is read without the unique key rule.
template <class Shape>
Result<Shape> read_shape(std::string_view output) {
    if constexpr (std::is_same_v<Shape, IssueResponse>) {
        return issue_from(TRY(json::read(output, json::UniqueKeys{ISSUE_KEYS, 0})));
    } else if constexpr (std::is_same_v<Shape, std::vector<IssueResponse>>) {
        auto value = TRY(json::read(output, json::UniqueKeys{ISSUE_KEYS, 1}));
        const auto* items = json::as<json::Array>(value);
        if (!items) return fail("a list of issues must be an array");
        std::vector<IssueResponse> issues;
        // One unreadable issue fails the whole list, so a caller never gets part of it. An empty
        // array gives an empty list.
        for (const auto& item : *items) issues.push_back(TRY(issue_from(item)));
        return issues;
    } else {
        return json::read(output);
    }
}

// Texts of different lengths are unequal. The casts matter because `std::tolower` is undefined for
// negative values, which a plain char may hold for bytes above 127.
bool same_ascii_text(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

/// Whether the issue's web address lies in `repo` on any host, owner and
/// name compared as GitHub does, without regard to case.
bool names_repository(std::string_view html_url, const RepoRef& repo) {
    auto scheme = html_url.find("://");
    if (scheme == std::string_view::npos) return false;
    auto rest = html_url.substr(scheme + 3);
    auto host_end = rest.find('/');
    if (host_end == std::string_view::npos) return false;
    rest.remove_prefix(host_end + 1);
    auto owner_end = rest.find('/');
    if (owner_end == std::string_view::npos) return false;
    auto name = rest.substr(owner_end + 1);
    // Without a further slash the search gives npos and the rest is kept whole, so an address
    // ending at the repository name also matches. Names are compared in full: "demo-2" is not
    // "demo".
    name = name.substr(0, name.find('/'));
    return same_ascii_text(rest.substr(0, owner_end), repo.owner) && same_ascii_text(name, repo.name);
}

/// GitHub's answers that ask a client to slow down and call again: the
/// secondary limit on content-creating requests (403) and 429. The primary
/// limit ("API rate limit exceeded") lasts until its hourly reset, so it
/// fails at once.
bool is_secondary_limit(std::string_view message) {
    // The decision rests on the client's error text, matched with case. A 403 without the first
    // phrase is not retried.
    return message.find("secondary rate limit") != std::string_view::npos ||
           message.find("(HTTP 429)") != std::string_view::npos;
}

}  // namespace

// Without `number` only the repository is compared. With it, an answer about issue 12 to a request
// for issue 7 fails even inside the right repository.
Result<IssueLink> checked_link(const RepoRef& repo, std::string_view path, const IssueResponse& response,
                               std::optional<std::uint64_t> number) {
    // A moved issue or a renamed repository answers with a redirect that the
    // client follows as a read: what comes back is then another issue.
    if ((number && response.number != *number) || !names_repository(response.html_url, repo)) {
        return fail("GitHub answered `" + std::string(path) + "` with another issue: " + response.html_url);
    }
    return response.link();
}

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
                             process::Input::Inherit};
    // The comparison is exact, so "get" in lower case would be passed on as an explicit method.
    if (method != "GET") {
        request.arguments.emplace_back("--method");
        request.arguments.emplace_back(method);
    }
    if (body) {
        // The "-" tells the client to read the body from standard input, so the switch to a pipe
        // below must go with it; otherwise the child would read this process's own input.
        request.arguments.emplace_back("--input");
        request.arguments.emplace_back("-");
        request.input = process::Input::Pipe;
        request.input_text = json::write(*body);
    }

    auto output = TRY(run_with_retries(request, path));
    return context(read_shape<Shape>(output), [&] {
        return "Failed to parse GitHub API response for `" + std::string(path) + "`.";
    });
}

Result<std::string> GhClient::run_with_retries(const process::Request& request, std::string_view path) const {
    // `retry` counts the repeats already made, so a request runs at most six times: once, then
    // five repeats. With the default wait that is up to 300 seconds of sleeping.
    for (int retry = 0;; ++retry) {
        auto run = process::run(request);
        // This branch means the child could not be run to its end, and it is never retried. A
        // child that ended with a failing exit status is handled further down.
        if (!run) {
            auto& failure = run.error();
            switch (failure.stage) {
                case process::Stage::Start:
                    return std::unexpected(with_cause("Failed to spawn `" + bin + "`.", std::move(failure.cause)));
                case process::Stage::Input:
                    return std::unexpected(
                        with_cause("Failed to write request body to `" + bin + "`.", std::move(failure.cause)));
                case process::Stage::TooLarge:
                    return std::unexpected(with_cause(
                        "Failed to parse GitHub API response for `" + std::string(path) + "`.",
                        std::move(failure.cause)));
                // Leaves the switch for the return below it, which also serves any stage without a
                // case.
                case process::Stage::Wait:
                    break;
            }
            return std::unexpected(with_cause("Failed to wait for `" + bin + "`.", std::move(failure.cause)));
        }
        if (run->exit.succeeded()) return std::move(run->standard_output);
        auto message = std::string(text::trim_white_space(text::lossy_utf8(run->standard_error)));
        // Once the repeats are used up, a rate limit answer falls through to the ordinary failure,
        // with the client's message in it.
        if (retry < MAX_RETRIES && is_secondary_limit(message)) {
            // Calling an empty `std::function` throws, and `notice` is empty by default.
            if (notice) {
                notice("GitHub rate limit reached; retrying `" + std::string(path) + "` in " +
                       std::to_string(retry_wait.count()) + " s");
            }
            std::this_thread::sleep_for(retry_wait);
            continue;
        }
        return fail("GitHub API call failed for `" + std::string(path) + "`: " + message);
    }
}

// These must stay in step with the `extern template` declarations in the header; a shape declared
// there but not instantiated here would fail at link time.
template Result<IssueResponse> GhClient::api<IssueResponse>(std::string_view, std::string_view,
                                                            std::optional<json::Value>) const;
template Result<std::vector<IssueResponse>> GhClient::api<std::vector<IssueResponse>>(
    std::string_view, std::string_view, std::optional<json::Value>) const;
template Result<json::Value> GhClient::api<json::Value>(std::string_view, std::string_view,
                                                        std::optional<json::Value>) const;

Result<IssueLink> GhClient::update_issue(const RepoRef& repo, std::uint64_t number, std::string_view title,
                                         std::string_view body, std::string_view state) const {
    const auto path = issues_path(repo) + "/" + std::to_string(number);
    // All three fields are sent on every update, so the caller must pass the current value of any
    // it does not mean to change.
    auto response =
        TRY(api<IssueResponse>("PATCH", path, text_object({{"title", title}, {"body", body}, {"state", state}})));
    return checked_link(repo, path, response, number);
}

std::string issues_path(const RepoRef& repo) { return "/repos/" + repo.owner + "/" + repo.name + "/issues"; }

json::Value text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    json::Object object;
    // Keys and values are copied, so the views need to last only for the call. If a key is
    // repeated, the later value wins.
    for (const auto& [key, value] : members) object.insert_or_assign(std::string(key), json::Value{std::string(value)});
    return json::Value{std::move(object)};
}

}  // namespace tavrin_workflow::github
