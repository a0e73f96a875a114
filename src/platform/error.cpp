/*
 * Builds the shared pieces of error messages: a system error's description with its number, and a
 * prefix followed by a path in display form.
 */
#include "platform/error.h"

#include <cstring>

#include "platform/text.h"

namespace tavrin_workflow {

Error os_error(int code) {
    return Error{std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")", nullptr};
}

std::string path_message(std::string_view prefix, const std::filesystem::path& path) {
    std::string message(prefix);
    message += text::display_path(path);
    return message;
}

}  // namespace tavrin_workflow
