/*
 * Checks how errors are built, wrapped and handed on. An Error holds a message and a pointer to
 * its cause, so wrapping forms a chain that ends in a null cause. context puts an outer message on
 * a failed Result and lets a success through, while TRY yields the value or leaves the calling
 * function with the error.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace tavrin_workflow {
namespace {

Result<int> succeed() { return 42; }
Result<int> fail_low() { return std::unexpected(os_error(ENOENT)); }

TEST(ErrorContext, BuildsItsMessageOnlyOnFailureAndKeepsTheCause) {
    int built = 0;
    // Counts its own calls, so the test can tell that a success costs no message: the count stays
    // 0 there and becomes 1 on the failure.
    const auto make_message = [&built] {
        ++built;
        return std::string("Failed to read /repo/x");
    };

    const auto passed = context(succeed(), make_message);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(passed, 42);

    const auto failed = context(fail_low(), make_message);
    EXPECT_EQ(built, 1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "Failed to read /repo/x");
    ASSERT_NE(failed.error().cause, nullptr);
    EXPECT_EQ(*failed.error().cause, os_error(ENOENT));
    EXPECT_EQ(failed.error().cause->cause, nullptr);
}

TEST(ErrorContext, WrapsAVoidResultAndShowsThePathLossily) {
    const Result<> ok{};
    EXPECT_TRUE(context(ok, "Failed to write ", "/never/shown"));

    const Result<> failed = std::unexpected(os_error(EACCES));
    // The byte 0xFF cannot occur in UTF-8, so the message shows U+FFFD in its place and keeps the
    // rest of the path.
    const auto wrapped = context(failed, "Failed to write ", std::filesystem::path("/repo/bad\xFF.md"));
    ASSERT_FALSE(wrapped);
    EXPECT_EQ(wrapped.error(), with_cause("Failed to write /repo/bad\uFFFD.md", os_error(EACCES)));
}

TEST(ErrorOsError, DescribesTheSystemErrorWithItsNumber) {
    EXPECT_EQ(os_error(ENOENT).message, "No such file or directory (os error 2)");
    EXPECT_EQ(os_error(EACCES).message, "Permission denied (os error 13)");
    EXPECT_EQ(os_error(ENOENT).cause, nullptr);
}

TEST(ErrorValue, ComparesMessagesAndWholeCauseChains) {
    EXPECT_EQ(fail("Name must contain at least one letter or digit.").error(),
              (Error{"Name must contain at least one letter or digit.", nullptr}));
    // Each side builds its own cause object, so these are equal only if causes are compared by
    // content and not by address.
    EXPECT_EQ(with_cause("outer", os_error(ENOENT)), with_cause("outer", os_error(ENOENT)));
    EXPECT_NE(with_cause("outer", os_error(ENOENT)), with_cause("outer", os_error(EACCES)));
    EXPECT_NE(with_cause("outer", os_error(ENOENT)), (Error{"outer", nullptr}));
}

Result<int> add_one(Result<int> input, int& reached) {
    // On an error TRY returns from add_one at this line, so reached stays as it was; the test
    // reads the counter to see that.
    const int value = TRY(std::move(input));
    ++reached;
    return value + 1;
}

TEST(ErrorTry, YieldsTheValueOrReturnsTheErrorUnchanged) {
    int reached = 0;
    EXPECT_EQ(add_one(41, reached), 42);
    EXPECT_EQ(reached, 1);

    const Error original = with_cause("Failed to read /x", os_error(EISDIR));
    const auto result = add_one(std::unexpected(original), reached);
    EXPECT_EQ(reached, 1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), original);
}

}  // namespace
}  // namespace tavrin_workflow
