/*
 * Checks, with tables, how a slug is taken from a workstream folder's path and how a typed name
 * becomes a title. Each title row also runs status::titleize on the same input, which pins down
 * where the two rules agree and differ.
 */
#include "contracts/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "status/names.h"

namespace tavrin_workflow::contracts {
namespace {

TEST(WorkstreamSlug, TakesTheNameAfterTheFirstHyphen) {
    // The fallback "workstream" is for a last component with no hyphen or with invalid UTF-8. A
    // hyphen with nothing after it gives an empty slug instead. A trailing "/" or "/." is ignored.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/repo/workflow/workstreams/001-user-auth", "user-auth"},
        {"/repo/workflow/workstreams/001-API_v2", "API_v2"},
        {"/repo/workflow/workstreams/001-a-b-c", "a-b-c"},
        {"/repo/workflow/workstreams/001-", ""},
        {"/repo/workflow/workstreams/-x", "x"},
        {"/repo/workflow/workstreams/0042", "workstream"},
        {"/repo/workflow/workstreams/001-user-auth/", "user-auth"},
        {"/repo/workflow/workstreams/001-user-auth/.", "user-auth"},
        {"/repo/workflow/workstreams/001-x\xff", "workstream"},
        {"/repo/..", "workstream"},
        {"/", "workstream"},
        {"", "workstream"},
    };
    for (const auto& [folder, slug] : cases) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(workstream_slug(folder), slug);
    }
}

TEST(HumanizeName, UpperCasesTheFirstCharacterAndLowerCasesTheRest) {
    struct Case {
        std::string name;
        std::string humanized;
        std::string titleized;  // the core's rule, which leaves the rest of each word alone
    };
    // Case is mapped character by character: the Greek row ends in an ordinary small sigma, not
    // the final form, while sharp s grows into "SS". A quote counts as a word's first character,
    // so `"hi"` stays as it is. Literals are split after some hex escapes because a following
    // letter such as "b" would be read as another hex digit.
    const std::vector<Case> cases = {
        {"user-auth", "User Auth", "User Auth"},
        {"hELLO-wORLD", "Hello World", "HELLO WORLD"},
        {"API_v2", "Api V2", "API V2"},
        {"  ORDER__created ", "Order Created", "ORDER Created"},
        {"say \"hi\"", "Say \"hi\"", "Say \"hi\""},
        {"\xce\xa3\xce\x9f\xce\xa6\xce\x9f\xce\xa3", "\xce\xa3\xce\xbf\xcf\x86\xce\xbf\xcf\x83",
         "\xce\xa3\xce\x9f\xce\xa6\xce\x9f\xce\xa3"},
        {"\xc3\x9fig", "SSig", "SSig"},
        {"a\xe2\x80\x83" "b\tc\nd", "A B C D", "A B C D"},
        // An invalid byte reads as U+FFFD; the core's rule keeps one inside
        // a word as typed.
        {"\xff" "ab\xfe", "\xef\xbf\xbd" "ab\xef\xbf\xbd", "\xef\xbf\xbd" "ab\xfe"},
        {"-_ \t", "", ""},
        {"", "", ""},
    };
    for (const auto& [name, humanized, titleized] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(humanize_name(name), humanized);
        EXPECT_EQ(status::titleize(name), titleized);
    }
}

}  // namespace
}  // namespace tavrin_workflow::contracts
