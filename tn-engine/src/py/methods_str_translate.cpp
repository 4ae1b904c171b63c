// str.translate: each code point looked up among the table's keys by value
// equality with the Int of the code point, and replaced, deleted or kept.
#include <algorithm>
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/methods.hpp"
#include "py/output_bound.hpp"
#include "py/unicode_props.hpp"
#include "py/value_compare.hpp"

namespace tn {
namespace {

// The first mapping of each code point, for tables whose keys are all Int,
// Bool, Str or None: only an Int or a Bool can equal the Int of a code point,
// so the scan reduces to a sorted lookup by number.
struct CodeTable {
    std::vector<std::pair<std::int64_t, std::size_t>> first_by_code;  // (code, index into values)
    std::vector<RuntimeValue> values;
};

std::optional<CodeTable> code_table(const DictBox& table) {
    SharedBorrow read(table.borrow);
    CodeTable t;
    for (const DictItem& item : table.items) {
        const RuntimeValue& key = item.first;
        if (key.is(ValueKind::Str) || key.is(ValueKind::None)) continue;
        if (!key.is(ValueKind::Int) && !key.is(ValueKind::Bool)) return std::nullopt;
        const std::int64_t code = key.is(ValueKind::Int) ? key.int_value() : key.bool_value();
        t.first_by_code.emplace_back(code, t.values.size());
        t.values.push_back(item.second);
    }
    // Stable, then the first of equal codes kept: the scan would stop at it.
    std::stable_sort(t.first_by_code.begin(), t.first_by_code.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    t.first_by_code.erase(std::unique(t.first_by_code.begin(), t.first_by_code.end(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; }),
                          t.first_by_code.end());
    return t;
}

const RuntimeValue* code_lookup(const CodeTable& t, char32_t c) {
    const auto it =
        std::lower_bound(t.first_by_code.begin(), t.first_by_code.end(), static_cast<std::int64_t>(c),
                         [](const auto& entry, std::int64_t code) { return entry.first < code; });
    if (it == t.first_by_code.end() || it->first != static_cast<std::int64_t>(c)) return nullptr;
    return &t.values[it->second];
}

// The general scan, for tables with keys of other kinds (a Float 97.0 equals 97).
std::optional<RuntimeValue> scan_lookup(const DictBox& table, char32_t c) {
    const RuntimeValue probe = RuntimeValue::integer(static_cast<std::int64_t>(c));
    SharedBorrow read(table.borrow);
    for (const DictItem& item : table.items)
        if (value_eq(item.first, probe)) return item.second;
    return std::nullopt;
}

Result<void, RuntimeError> append_mapped(std::string& out, const RuntimeValue& mapped) {
    switch (mapped.kind()) {
        case ValueKind::None: return {};
        case ValueKind::Int: {
            const std::int64_t n = mapped.int_value();
            if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
                return tn::unexpected(RuntimeError::value("chr() arg not in range"));
            utf8_append(out, static_cast<char32_t>(n));
            return {};
        }
        case ValueKind::Str: out += str_view(mapped); return {};
        case ValueKind::Bool:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf:
            return tn::unexpected(RuntimeError::type("character mapping must return integer, None or str"));
    }
    throw Panic("append_mapped: invalid ValueKind");
}

// The mapping of c, or null to keep it; scanned holds a mapping found by the general scan.
const RuntimeValue* mapping_of(const std::optional<CodeTable>& codes, const DictBox& dict, char32_t c,
                               std::optional<RuntimeValue>& scanned) {
    if (codes) return code_lookup(*codes, c);
    scanned = scan_lookup(dict, c);
    return scanned ? &*scanned : nullptr;
}

// Only a text longer than any code point can make the result longer than the bound allows.
bool may_lengthen(const DictBox& dict) {
    SharedBorrow read(dict.borrow);
    return std::any_of(dict.items.begin(), dict.items.end(), [](const DictItem& item) {
        return item.second.is(ValueKind::Str) && item.second.extra() > 4;
    });
}

// The result's size is summed before it is built, so a result beyond the bound is refused unmade.
Result<void, RuntimeError> translated_fits(std::string_view text, const std::optional<CodeTable>& codes,
                                           const DictBox& dict) {
    std::uint64_t total = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t begin = pos;
        const char32_t c = utf8_next(text, pos);
        std::optional<RuntimeValue> scanned;
        const RuntimeValue* mapped = mapping_of(codes, dict, c, scanned);
        const std::uint64_t size = !mapped ? pos - begin : mapped->is(ValueKind::Str) ? mapped->extra() : 4;
        TN_TRY(output_check(size, 1, total));
        total += size;
    }
    return {};
}

}  // namespace

ValueResult str_translate(std::string_view text, std::span<const RuntimeValue> args) {
    auto table = take_arg(args, 0, "translate");
    if (!table) return table;
    if (text.empty()) return make_str("");
    if (!table->is(ValueKind::Dict)) return tn::unexpected(unsupported_operand("translate"));
    const DictBox& dict = value_dict(*table);
    const std::optional<CodeTable> codes = code_table(dict);
    if (may_lengthen(dict)) TN_TRY(translated_fits(text, codes, dict));
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t begin = pos;
        const char32_t c = utf8_next(text, pos);
        std::optional<RuntimeValue> scanned;
        const RuntimeValue* mapped = mapping_of(codes, dict, c, scanned);
        if (!mapped) {
            out += text.substr(begin, pos - begin);
            continue;
        }
        TN_TRY(append_mapped(out, *mapped));
    }
    return make_str(out);
}

}  // namespace tn
