// Construction, sharing, truth testing and the argument conversions of values.
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "py/bigint_box_pool.hpp"
#include "py/boxes.hpp"
#include "py/family_bridge.hpp"
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

std::string RuntimeError::debug_text() const {
    static constexpr std::string_view names[] = {"Value", "ZeroDivision", "Overflow",    "Type",
                                                 "Key",   "Index",        "Unsupported", "Other"};
    const std::string_view name = names[static_cast<int>(kind)];
    if (kind == ErrorKind::ZeroDivision || kind == ErrorKind::Overflow || kind == ErrorKind::Index)
        return std::string(name);
    std::string out(name);
    out += "(\"";
    for (char c : message) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += "\")";
    return out;
}

RuntimeError unsupported_operand(std::string_view op) {
    return RuntimeError::type(fmt::format("unsupported operand for {}", op));
}

void BorrowFlag::borrow_conflict() {
    throw Panic("a container was borrowed while it was being changed");
}
void refcount_overflow() {
    throw Panic("reference count overflow");
}

namespace {

StrBox* new_str_box(std::string_view utf8, std::size_t capacity) {
    void* memory = ::operator new(sizeof(StrBox) + capacity + 1);
    auto* box = new (memory) StrBox(utf8.size(), capacity);
    if (!utf8.empty()) std::memcpy(box->data(), utf8.data(), utf8.size());
    box->data()[utf8.size()] = '\0';
    return box;
}

const StrBox& str_box(const RuntimeValue& s) {
    return *static_cast<const StrBox*>(s.box());
}

bool ascii_word_at(std::string_view s, std::size_t pos) noexcept {
    std::uint64_t word;
    std::memcpy(&word, s.data() + pos, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// How many of the (up to eight) bytes from pos are ASCII before the first that is not.
std::size_t ascii_run_at(std::string_view s, std::size_t pos) noexcept {
    static_assert(std::endian::native == std::endian::little, "the first byte is the word's lowest");
    if (pos + 8 > s.size()) return pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80 ? 1 : 0;
    std::uint64_t word;
    std::memcpy(&word, s.data() + pos, sizeof word);
    const std::uint64_t high_bits = word & 0x8080808080808080ULL;
    return high_bits == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high_bits)) / 8;
}

// Past the code point at pos, which is not ASCII, as utf8_next reads it.
std::size_t past_non_ascii(std::string_view s, std::size_t pos) {
    utf8_next(s, pos);
    return pos;
}

// Walks the bytes from `pos` (a code-point boundary, code point `count`) to
// the end, counting code points as utf8_next reads them and noting the offset
// of every str_index_step-th one. While all is ASCII the offsets equal the
// positions, so they are written only once the first other byte comes.
void str_measure_from(const StrBox& box, std::size_t pos, std::size_t count) {
    const std::string_view text(box.data(), box.size);
    bool ascii_so_far = count == pos;
    if (pos == 0) box.well_formed = true;
    while (pos < text.size()) {
        if (count % str_index_step == 0 && !ascii_so_far) box.char_index.push_back(pos);
        // Eight ASCII bytes at once, where that steps over no code point to note.
        const bool word_fits = ascii_so_far || count % str_index_step <= str_index_step - 8;
        if (word_fits && pos + 8 <= text.size() && ascii_word_at(text, pos)) {
            pos += 8;
            count += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else {
            if (ascii_so_far) {
                for (std::size_t k = 0; k <= count; k += str_index_step) box.char_index.push_back(k);
                ascii_so_far = false;
            }
            // A byte that starts no well-formed sequence is read alone.
            const std::size_t start = pos;
            utf8_next(text, pos);
            if (pos == start + 1) box.well_formed = false;
        }
        ++count;
    }
    box.char_count = count;
}

// The last noted code point at or before byte_offset. A code point takes a byte at least, so that
// block lies at or below byte_offset / str_index_step, and in a text that is ASCII up to there it is
// that block itself: tried first, it spares a search of a long text's whole measure.
std::size_t str_block_of(const std::vector<std::size_t>& char_index, std::size_t byte_offset) {
    const std::size_t bound = std::min(byte_offset / str_index_step, char_index.size() - 1);
    if (char_index[bound] <= byte_offset) return bound;
    const auto after = std::upper_bound(char_index.begin(), char_index.begin() + bound, byte_offset);
    return static_cast<std::size_t>(after - char_index.begin()) - 1;
}

const StrBox& measured(const RuntimeValue& s) {
    const StrBox& box = str_box(s);
    if (box.char_count == str_unmeasured) str_measure_from(box, 0, 0);
    return box;
}

}  // namespace

RuntimeValue make_str(std::string_view utf8) {
    return RuntimeValue::adopt_box(new_str_box(utf8, utf8.size()), utf8.size());
}

std::string_view str_view(const RuntimeValue& v) {
    const auto* box = static_cast<const StrBox*>(v.box());
    return {box->data(), box->size};
}

std::size_t str_length(const RuntimeValue& s) {
    return measured(s).char_count;
}

bool str_is_ascii(const RuntimeValue& s) {
    const StrBox& box = measured(s);
    return box.char_count == box.size;
}

bool str_is_well_formed(const RuntimeValue& s) {
    return measured(s).well_formed;
}

std::size_t str_byte_offset(const RuntimeValue& s, std::size_t char_index) {
    const StrBox& box = measured(s);
    if (box.char_count == box.size) return std::min(char_index, box.size);
    if (char_index >= box.char_count) return box.size;
    const std::string_view text(box.data(), box.size);
    std::size_t pos = box.char_index[char_index / str_index_step];
    for (std::size_t k = char_index % str_index_step; k > 0;) {
        if (const std::size_t run = std::min(ascii_run_at(text, pos), k)) {
            pos += run;
            k -= run;
        } else {
            pos = past_non_ascii(text, pos);
            --k;
        }
    }
    return pos;
}

std::size_t str_char_index(const RuntimeValue& s, std::size_t byte_offset) {
    const StrBox& box = measured(s);
    if (box.char_count == box.size) return byte_offset;
    if (byte_offset >= box.size) return box.char_count;
    const std::size_t block = str_block_of(box.char_index, byte_offset);
    const std::string_view text(box.data(), box.size);
    std::size_t pos = box.char_index[block], count = block * str_index_step;
    while (pos < byte_offset) {
        if (const std::size_t run = std::min(ascii_run_at(text, pos), byte_offset - pos)) {
            pos += run;
            count += run;
        } else {
            pos = past_non_ascii(text, pos);
            ++count;
        }
    }
    return count;
}

void str_append_in_place(RuntimeValue& target, const RuntimeValue& operand) {
    auto* box = static_cast<StrBox*>(target.box());
    const std::string_view tail = str_view(operand);
    const std::size_t old_size = box->size, new_size = old_size + tail.size();
    if (new_size > box->capacity) {
        // Grown by half again, so that n appends copy O(n) bytes in all.
        StrBox* grown = new_str_box(std::string_view(box->data(), old_size), new_size + new_size / 2);
        grown->char_count = box->char_count;
        grown->char_index = std::move(box->char_index);
        grown->well_formed = box->well_formed;
        target = RuntimeValue::adopt_box(grown, old_size);
        box = grown;
    }
    if (!tail.empty()) std::memcpy(box->data() + old_size, tail.data(), tail.size());
    box->data()[new_size] = '\0';
    box->size = new_size;
    // After an ASCII text, or with an ASCII tail, the old end is a code-point
    // boundary of the joined bytes, so the measure goes on from there; any
    // other join is measured afresh on next use.
    if (box->char_count != str_unmeasured) {
        if (box->char_count == old_size || ascii_only(tail)) {
            str_measure_from(*box, old_size, box->char_count);
        } else {
            box->char_count = str_unmeasured;
            box->char_index.clear();
        }
    }
    // A fresh reference carries the new byte length; the old one goes with the assignment.
    ++box->strong;
    target = RuntimeValue::adopt_box(box, new_size);
}

RuntimeValue make_list(std::vector<RuntimeValue> items) {
    return RuntimeValue::adopt_box(new ListBox(std::move(items)));
}
RuntimeValue make_tuple(std::vector<RuntimeValue> items) {
    return RuntimeValue::adopt_box(new TupleBox(std::move(items)));
}
RuntimeValue make_dict(std::vector<DictItem> items) {
    return make_dict_of(
        DictItems(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())));
}
RuntimeValue make_dict_of(DictItems items) {
    return RuntimeValue::adopt_box(new DictBox(std::move(items)));
}
RuntimeValue make_set(std::vector<RuntimeValue> distinct_items) {
    return RuntimeValue::adopt_box(new SetBox(std::move(distinct_items)));
}
RuntimeValue make_float_list(std::span<const double> xs) {
    std::vector<RuntimeValue> items;
    items.reserve(xs.size());
    for (double x : xs) items.push_back(RuntimeValue::floating(x));
    return make_list(std::move(items));
}
RuntimeValue make_bigint_value(BigInt n) {
    if (n.fits_i64()) throw Panic("make_bigint_value: a 64-bit integer must stay inline");
    BigIntBox* box = bigint_box_acquire();
    box->number = std::move(n);
    return RuntimeValue::adopt_box(box);
}
// From the pool, so that every Fraction box of a thread is made where the
// pool's drain is set up before any box is recycled.
RuntimeValue make_fraction(Rational q) {
    FractionBox* box = fraction_box_acquire();
    box->number = std::move(q);
    return RuntimeValue::adopt_box(box);
}
RuntimeValue make_function(NativeFunction f) {
    return RuntimeValue::adopt_box(new FunctionBox(std::move(f)));
}

WeakFunction::WeakFunction(const RuntimeValue& function) : box_(static_cast<FunctionBox*>(function.box())) {
    if (!function.is(ValueKind::Function)) throw Panic("WeakFunction of a value that is not a function");
    retain();
}
void WeakFunction::retain() const noexcept {
    if (box_ && ++box_->weak == 0) refcount_overflow();
}
void WeakFunction::release() noexcept {
    if (box_ && --box_->weak == 0) delete box_;
}
std::optional<RuntimeValue> WeakFunction::lock() const {
    if (!box_ || box_->strong == 0) return std::nullopt;
    if (++box_->strong == 0) refcount_overflow();
    return RuntimeValue::adopt_box(box_);
}

ValueResult function_call(const RuntimeValue& f, std::span<const RuntimeValue> args) {
    if (!f.is(ValueKind::Function)) return tn::unexpected(RuntimeError::type("object is not callable"));
    return value_function(f).call(args);
}

bool value_truthy(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::None: return false;
        case ValueKind::Bool: return v.bool_value();
        case ValueKind::Int: return v.int_value() != 0;
        case ValueKind::BigInt: return true;  // a BigInt is never 0
        case ValueKind::Float: return v.float_value() != 0.0;
        case ValueKind::Complex: return v.real() != 0.0 || v.imag() != 0.0;
        case ValueKind::Fraction: return !value_fraction(v).is_zero();
        case ValueKind::Str: return v.extra() != 0;
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            return !l.items.empty();
        }
        case ValueKind::Tuple: return !value_tuple(v).items.empty();
        case ValueKind::Dict: {
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            return !d.items.empty();
        }
        case ValueKind::Set: {
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            return !s.items.empty();
        }
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match: return true;
        case ValueKind::Expr: return expr_truthy(v);
        case ValueKind::Poly: return poly_truthy(v);
        case ValueKind::Mpf: return mpf_truthy(v);
    }
    throw Panic("value_truthy: invalid ValueKind");
}

std::string_view value_kind_type_name(ValueKind k) {
    static constexpr std::string_view names[value_kind_count] = {
        "NoneType", "bool", "int", "int",      "float",      "complex",  "Fraction", "str",  "list",
        "tuple",    "dict", "set", "function", "re.Pattern", "re.Match", "Expr",     "Poly", "mpf",
    };
    return names[static_cast<int>(k)];
}
std::string_view value_type_name(const RuntimeValue& v) {
    return value_kind_type_name(v.kind());
}

Result<std::int64_t, RuntimeError> value_to_i64(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return v.bool_value() ? 1 : 0;
        case ValueKind::Int: return v.int_value();
        case ValueKind::BigInt:
            return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
        case ValueKind::None:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type(std::string(msg_integer_required)));
    }
    throw Panic("value_to_i64: invalid ValueKind");
}

ValueResult value_as_str(const RuntimeValue& v) {
    if (!v.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    return v;
}

}  // namespace tn
