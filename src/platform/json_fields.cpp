/*
 * Looks up an object's member by key, pointing into the object itself.
 */
#include "platform/json_fields.h"

namespace tavrin_workflow::json {

const Value* member(const Object& object, std::string_view key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

}  // namespace tavrin_workflow::json
