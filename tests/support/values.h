/*
 * Wraps plain C++ values in yaml::Value or json::Value through two parallel sets of very short
 * functions. The results nest, since a finished Value can go straight into the vector that seq or
 * arr takes. The two sets share names, so a test picks the format by the namespace it brings in.
 */
#pragma once

// Short builders of YAML and JSON values, so that a test's expected tree
// reads close to the text it stands for.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/yaml.h"

namespace tavrin_workflow::testing::yaml_values {

using yaml::Mapping;
using yaml::Null;
using yaml::Sequence;
using yaml::Value;

inline Value s(std::string text) { return Value{std::move(text)}; }
// The parameter type settles which number reaches Value: u(5) hands over an unsigned 64-bit 5 and
// i(5) a signed one, where a bare 5 would be an int.
inline Value u(std::uint64_t number) { return Value{number}; }
inline Value i(std::int64_t number) { return Value{number}; }
inline Value f(double number) { return Value{number}; }
inline Value b(bool flag) { return Value{flag}; }
inline Value null() { return Value{Null{}}; }
inline Value seq(std::vector<Value> items) { return Value{Sequence(std::move(items))}; }
inline Value map(Mapping entries) { return Value{std::move(entries)}; }

}  // namespace tavrin_workflow::testing::yaml_values

namespace tavrin_workflow::testing::json_values {

using json::Array;
using json::Null;
using json::Object;
using json::Value;

inline Value s(std::string text) { return Value{std::move(text)}; }
inline Value u(std::uint64_t number) { return Value{number}; }
inline Value i(std::int64_t number) { return Value{number}; }
inline Value f(double number) { return Value{number}; }
inline Value b(bool flag) { return Value{flag}; }
inline Value null() { return Value{Null{}}; }
inline Value arr(std::vector<Value> items) { return Value{Array(std::move(items))}; }
inline Value obj(std::vector<std::pair<std::string, Value>> members) {
    Object object;
    // Bound by non-const reference, because a const one would turn both moves into copies.
    for (auto& [key, value] : members) object.emplace(std::move(key), std::move(value));
    return Value{std::move(object)};
}

}  // namespace tavrin_workflow::testing::json_values
