// sub and split over all the matches of a pattern (the rule of successive
// matches), with Python's replacement templates and replacement functions.
#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "py/boxes.hpp"
#include "py/output_bound.hpp"
#include "py/value_text.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_match_record.hpp"
#include "pyre/re_program.hpp"
#include "pyre/successive_matches.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

constexpr std::size_t no_group = static_cast<std::size_t>(-1);

RuntimeError template_error(std::string_view what) {
    return RuntimeError::other("re.error: " + std::string(what));
}

RuntimeError invalid_group_reference(std::uint64_t n) {
    return template_error(fmt::format("invalid group reference {}", n));
}

// The character of \a \f \n \r \t \v, or 0 for any other letter.
char control_escape(char c) {
    switch (c) {
        case 'a': return '\a';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        default: return 0;
    }
}

// The reference of \g<...> as a group number: ASCII digits with an optional
// leading "+" that fit in 64 bits; none when it is a name.
std::optional<std::uint64_t> group_number_text(std::string_view ref) {
    if (!ref.empty() && ref.front() == '+') ref.remove_prefix(1);
    if (ref.empty()) return std::nullopt;
    for (char c : ref)
        if (!ascii_is_digit(c)) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(ref.data(), ref.data() + ref.size(), n);
    if (ec != std::errc() || end != ref.data() + ref.size()) return std::nullopt;
    return n;
}

// A replacement template, read once for a call: literal runs, each followed
// by a group reference or by none.
class ReplacementTemplate {
  public:
    static Result<ReplacementTemplate, RuntimeError> parse(std::string_view text,
                                                           const CompiledPattern& pattern) {
        ReplacementTemplate t;
        TN_TRY(t.read(text, pattern));
        return t;
    }

    std::uint64_t expanded_size(std::span<const ByteSpan> spans) const {
        std::uint64_t n = 0;
        for (const Piece& piece : pieces_) {
            n += piece.literal.size();
            if (piece.group == no_group) continue;
            const ByteSpan s = spans[piece.group];
            if (s.took_part()) n += s.end - s.start;
        }
        return n;
    }

    void expand(std::string_view subject, std::span<const ByteSpan> spans, std::string& out) const {
        for (const Piece& piece : pieces_) {
            out += piece.literal;
            if (piece.group == no_group) continue;
            const ByteSpan s = spans[piece.group];
            if (s.took_part()) out.append(subject.substr(s.start, s.end - s.start));
        }
    }

  private:
    struct Piece {
        std::string literal;
        std::size_t group = no_group;
    };

    Result<void, RuntimeError> read(std::string_view t, const CompiledPattern& pattern) {
        pieces_.emplace_back();
        std::size_t i = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c != '\\' || i + 1 == t.size()) {  // a final backslash stands for itself
                pieces_.back().literal += c;
                ++i;
                continue;
            }
            const char next = t[i + 1];
            if (ascii_is_digit(next)) {
                std::uint64_t n = static_cast<std::uint64_t>(next - '0');
                i += 2;
                if (i < t.size() && ascii_is_digit(t[i]))
                    n = n * 10 + static_cast<std::uint64_t>(t[i++] - '0');
                auto ok = add_group(n, pattern);
                if (!ok) return ok;
            } else if (next == 'g') {
                auto ok = read_named_reference(t, i, pattern);
                if (!ok) return ok;
            } else if (next == '\\') {
                pieces_.back().literal += '\\';
                i += 2;
            } else if (const char control = control_escape(next)) {
                pieces_.back().literal += control;
                i += 2;
            } else if (ascii_is_letter(next)) {
                return tn::unexpected(template_error(fmt::format("bad escape \\{}", next)));
            } else {
                pieces_.back().literal += '\\';  // the character after it is copied as itself
                ++i;
            }
        }
        return {};
    }

    Result<void, RuntimeError> add_group(std::uint64_t n, const CompiledPattern& pattern) {
        if (n > pattern.group_count) return tn::unexpected(invalid_group_reference(n));
        pieces_.back().group = static_cast<std::size_t>(n);
        pieces_.emplace_back();
        return {};
    }

    // \g<name> or \g<number>, the backslash at i.
    Result<void, RuntimeError> read_named_reference(std::string_view t, std::size_t& i,
                                                    const CompiledPattern& pattern) {
        const std::size_t close = t.find('>', i);
        if (close == std::string_view::npos) return tn::unexpected(template_error("missing >"));
        if (i + 2 >= t.size() || t[i + 2] != '<') return tn::unexpected(template_error("missing <"));
        const std::string_view ref = t.substr(i + 3, close - (i + 3));
        i = close + 1;
        if (const auto n = group_number_text(ref)) return add_group(*n, pattern);
        if (pattern.group_names)
            for (const GroupName& g : *pattern.group_names)
                if (g.name == ref) return add_group(g.number, pattern);
        return tn::unexpected(template_error(fmt::format("unknown group name '{}'", ref)));
    }

    std::vector<Piece> pieces_;
};

// The spans of a split, counted before the pieces are made so that the
// result list is allocated once; the buffer is the thread's and is reused.
class SplitScratch {
  public:
    SplitScratch() : spans(buffer()) { spans.clear(); }
    ~SplitScratch() {
        if (spans.capacity() > kept_spans) std::vector<ByteSpan>().swap(spans);
    }
    SplitScratch(const SplitScratch&) = delete;
    SplitScratch& operator=(const SplitScratch&) = delete;
    std::vector<ByteSpan>& spans;

  private:
    static constexpr std::size_t kept_spans = 1 << 16;
    static std::vector<ByteSpan>& buffer() {
        thread_local std::vector<ByteSpan> b;
        return b;
    }
};

bool limit_reached(std::int64_t limit, std::int64_t done) {
    return limit > 0 && done >= limit;
}

std::string_view between(std::string_view text, std::size_t from, std::size_t to) {
    return text.substr(from, to - from);
}

// Every match is found before the function first runs, so an engine error
// anywhere in the text comes back before any call.
ValueResult sub_with_function(const PatternRef& p, const RuntimeValue& function, const RuntimeValue& text,
                              std::int64_t count) {
    const std::string_view subject = str_view(text);
    TN_TRY(auto matches, re_find_captures(p.value, subject));
    std::string out;
    out.reserve(subject.size());
    std::size_t position = 0;
    for (std::size_t i = 0; i < matches.size() && !limit_reached(count, static_cast<std::int64_t>(i)); ++i) {
        const std::span<const ByteSpan> spans = matches[i];
        out.append(between(subject, position, spans[0].start));
        const RuntimeValue match = make_match_value(text, p->group_names, spans);
        TN_TRY(auto result, function_call(function, std::span<const RuntimeValue>(&match, 1)));
        const std::string piece = value_str(result);
        TN_TRY(output_check(piece.size(), 1, out.size()));
        out += piece;
        position = spans[0].end;
    }
    out.append(subject.substr(position));
    return make_str(out);
}

// Every match is searched for, even past count or after a bad replacement,
// because an engine error anywhere in the text is the call's answer.
ValueResult sub_with_template(const PatternRef& p, const RuntimeValue& repl, std::string_view subject,
                              std::int64_t count) {
    std::string out;
    out.reserve(subject.size());
    std::optional<ReplacementTemplate> templ;
    std::optional<RuntimeError> refusal;
    std::size_t position = 0;
    std::int64_t done = 0;
    MatchCursor cursor(*p, subject, 0, true);
    for (;;) {
        TN_TRY(auto found, cursor.next());
        if (!found) break;
        if (refusal || limit_reached(count, done)) continue;
        const std::span<const ByteSpan> spans = cursor.spans();
        if (!templ) {
            if (!repl.is(ValueKind::Str)) {
                refusal = RuntimeError::type("repl must be a str or a function");
                continue;
            }
            auto parsed = ReplacementTemplate::parse(str_view(repl), *p);
            if (!parsed) {
                refusal = std::move(parsed.error());
                continue;
            }
            templ.emplace(std::move(*parsed));
        }
        out.append(between(subject, position, spans[0].start));
        if (!output_fits(templ->expanded_size(spans), 1, out.size())) {
            refusal = RuntimeError::overflow();
            continue;
        }
        templ->expand(subject, spans, out);
        position = spans[0].end;
        ++done;
    }
    if (refusal) return tn::unexpected(std::move(*refusal));
    out.append(subject.substr(position));
    return make_str(out);
}

}  // namespace

ValueResult re_sub(const RuntimeValue& pattern, const RuntimeValue& repl, const RuntimeValue& text,
                   std::int64_t count) {
    TN_TRY(auto p, pattern_ref(pattern));
    if (!text.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    // Held here, so that a replacement function cannot release them under us.
    const RuntimeValue subject = text;
    const RuntimeValue replacement = repl;
    if (replacement.is(ValueKind::Function)) return sub_with_function(p, replacement, subject, count);
    return sub_with_template(p, replacement, str_view(subject), count);
}

ValueResult re_split(const RuntimeValue& pattern, const RuntimeValue& text, std::int64_t maxsplit) {
    TN_TRY(auto p, pattern_ref(pattern));
    if (!text.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    const std::string_view subject = str_view(text);
    SplitScratch scratch;
    std::vector<ByteSpan>& spans = scratch.spans;
    MatchCursor cursor(*p, subject, 0, true);
    std::int64_t found_count = 0;
    for (;;) {
        TN_TRY(auto found, cursor.next());
        if (!found) break;
        // Searched on past maxsplit: an engine error later in the text is still the answer.
        if (limit_reached(maxsplit, found_count++)) continue;
        const std::span<const ByteSpan> found_spans = cursor.spans();
        spans.insert(spans.end(), found_spans.begin(), found_spans.end());
    }
    const std::size_t per_match = p->group_count + 1;
    std::vector<RuntimeValue> items;
    items.reserve(spans.size() + 1);  // one piece before each match and one per group, then the rest
    std::size_t position = 0;
    for (std::size_t i = 0; i < spans.size(); i += per_match) {
        items.push_back(make_str(between(subject, position, spans[i].start)));
        for (std::size_t g = 1; g < per_match; ++g) {
            const ByteSpan s = spans[i + g];
            items.push_back(s.took_part() ? make_str(between(subject, s.start, s.end))
                                          : RuntimeValue::none());
        }
        position = spans[i].end;
    }
    items.push_back(make_str(subject.substr(position)));
    return make_list(std::move(items));
}

}  // namespace tn
