/*
 * Tests a value for null beneath its tags.
 */
#include "platform/yaml_fields.h"

namespace tavrin_workflow::yaml {

// A `Tagged` whose pointer is empty counts as null too.
bool is_null(const Value& value) { return std::holds_alternative<Null>(untagged(value).data); }

}  // namespace tavrin_workflow::yaml
