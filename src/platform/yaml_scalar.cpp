#include "platform/yaml_scalar.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>

namespace tavrin_workflow::yaml::scalar {

namespace {

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> forms) {
    return std::ranges::find(forms, text) != forms.end();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view without_sign(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    return text;
}

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return INT_MAX;
}

/// None when the text is no integer form; an error when it is one that fits
/// neither 64-bit range.
Result<std::optional<Value>> integer_form(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    std::string_view digits = without_sign(text);
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0') {
        if (digits[1] == 'x') base = 16;
        if (digits[1] == 'o') base = 8;
        if (digits[1] == 'b') base = 2;
        if (base != 10) digits.remove_prefix(2);
    }
    if (digits.empty() || !std::ranges::all_of(digits, [&](char c) { return digit_value(c) < base; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const bool fits = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base).ec == std::errc{};
    if (!fits || (negative && magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1))
        return fail("integer out of range: " + std::string(text));
    if (!negative || magnitude == 0) return Value{magnitude};
    // Modular conversion; also right for the magnitude of INT64_MIN.
    return Value{static_cast<std::int64_t>(0 - magnitude)};
}

/// [-+]? ( . digits | digits ( . digits? )? ) ( [eE] [-+]? digits )?
bool is_decimal_float(std::string_view text) {
    const std::string_view body = without_sign(text);
    std::size_t i = 0;
    const auto skip_digits = [&] {
        const std::size_t start = i;
        while (i < body.size() && is_digit(body[i])) ++i;
        return i - start;
    };
    std::size_t mantissa_digits = skip_digits();
    if (i < body.size() && body[i] == '.') {
        ++i;
        mantissa_digits += skip_digits();
    }
    if (mantissa_digits == 0) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        if (skip_digits() == 0) return false;
    }
    return i == body.size();
}

std::optional<double> float_form(std::string_view text) {
    if (is_one_of(text, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"})) return HUGE_VAL;
    if (is_one_of(text, {"-.inf", "-.Inf", "-.INF"})) return -HUGE_VAL;
    if (is_one_of(text, {".nan", ".NaN", ".NAN"})) return std::nan("");
    if (!is_decimal_float(text)) return std::nullopt;
    if (text[0] == '+') text.remove_prefix(1);
    double number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc::result_out_of_range) {
        // Past a double's range the number still is a float: strtod rounds it
        // to an infinity or towards zero, in the C locale whatever the process uses.
        static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
        number = ::strtod_l(std::string(text).c_str(), nullptr, c_locale);
    }
    return number;
}

bool is_null_form(std::string_view text) { return is_one_of(text, {"", "~", "null", "Null", "NULL"}); }

std::optional<bool> bool_form(std::string_view text) {
    if (is_one_of(text, {"true", "True", "TRUE"})) return true;
    if (is_one_of(text, {"false", "False", "FALSE"})) return false;
    return std::nullopt;
}

}  // namespace

/// "007", "-012", "+00": digits that a plain scalar keeps as a string.
bool is_leading_zero_digits(std::string_view text) {
    const std::string_view digits = without_sign(text);
    return digits.size() > 1 && digits[0] == '0' && std::ranges::all_of(digits, is_digit);
}

/// The type an unquoted, untagged scalar has.
Result<Value> plain_value(std::string_view text) {
    // Every null, boolean and number form begins with one of these characters
    // (or is empty); most text does not, and needs none of the tests below.
    constexpr std::string_view typed_starts = "~nNtTfF+-.0123456789";
    if (!text.empty() && typed_starts.find(text[0]) == std::string_view::npos) return Value{std::string(text)};
    if (is_null_form(text)) return Value{};
    if (const auto flag = bool_form(text)) return Value{*flag};
    if (is_leading_zero_digits(text)) return Value{std::string(text)};
    if (auto integer = TRY(integer_form(text))) return std::move(*integer);
    if (const auto number = float_form(text)) return Value{*number};
    return Value{std::string(text)};
}

/// The short name of a core tag the reader applies ("str", "seq", ...), or none.
std::optional<std::string_view> core_tag(std::string_view tag) {
    constexpr std::string_view prefix = "tag:yaml.org,2002:";
    if (!tag.starts_with(prefix)) return std::nullopt;
    tag.remove_prefix(prefix.size());
    if (is_one_of(tag, {"str", "int", "float", "bool", "null", "seq", "map"})) return tag;
    return std::nullopt;
}

Result<Value> core_scalar(std::string_view name, std::string_view text) {
    if (name == "str") return Value{std::string(text)};
    if (name == "null" && is_null_form(text)) return Value{};
    if (name == "bool")
        if (const auto flag = bool_form(text)) return Value{*flag};
    if (name == "int")
        if (auto integer = TRY(integer_form(text))) return std::move(*integer);
    // The float form takes plain decimal integers too ("!!float 12").
    if (name == "float")
        if (const auto number = float_form(text)) return Value{*number};
    return fail("invalid !!" + std::string(name) + " value \"" + std::string(text) + "\"");
}

}  // namespace tavrin_workflow::yaml::scalar
