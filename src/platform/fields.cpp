#include "platform/fields.h"

namespace tavrin_workflow::fields {

std::string must_be(std::string_view name, std::string_view kind) {
    std::string message;
    message.reserve(name.size() + kind.size() + 12);
    message += '`';
    message += name;
    message += "` must be a ";
    message += kind;
    return message;
}

}  // namespace tavrin_workflow::fields
