// The check reads the text back with the Boolean reader, apart from the
// minimiser, and counts terms and literals from the separators, so a repeated
// term counts twice.
#include "logic/sop_verification.hpp"

#include <algorithm>

#include "logic/boolean_expression.hpp"
#include "logic/sop_minimiser.hpp"

namespace ee {

namespace {

// Counts the separators without overlap and adds one, so an empty text is still one piece and "A·B
// + C" split at " + " gives 2. The separator must not be empty: the search would then find the
// same place without end.
int count_pieces(std::string_view text, std::string_view separator) {
    int pieces = 1;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + separator.size()))
        ++pieces;
    return pieces;
}

bool holds(std::span<const std::uint32_t> rows, std::uint32_t row) {
    return std::ranges::find(rows, row) != rows.end();
}

}  // namespace

tn::Result<SopAgreement, tn::RuntimeError> evaluate_sop(std::string_view sop,
                                                        std::span<const std::string> names,
                                                        std::span<const std::uint32_t> minterms,
                                                        std::span<const std::uint32_t> dont_cares) {
    TN_TRY(auto tree, parse_boolean_expression(sop));
    std::vector<std::string> used;
    boolean_variables(tree, used);
    // Names that the text leaves out are fine, since a minimal sum may drop a variable; only a
    // variable beyond the names is refused.
    for (const std::string& name : used)
        if (std::ranges::find(names, name) == names.end())
            return tn::unexpected(tn::RuntimeError::key("'" + name + "'"));
    bool_bind(tree, names);
    SopAgreement agreement;
    const std::size_t n = names.size();
    // The shift needs fewer than 32 names; with none, the single row 0 is still compared.
    for (std::uint32_t row = 0; row < (std::uint32_t{1} << n); ++row) {
        if (holds(dont_cares, row)) continue;
        const int value = eval_boolean(tree, bool_row_values(row, n));
        if ((value == 1) != holds(minterms, row)) ++agreement.wrong;
    }
    // The constants return early because the separator formula below would give each of them one
    // term and one literal.
    if (sop == "0") return agreement;
    if (sop == "1") {
        agreement.terms = 1;
        return agreement;
    }
    // The separators alone are counted: a term written twice counts twice.
    agreement.terms = count_pieces(sop, " + ");
    // A term has one literal more than it has dots, so the literals are terms plus dots, and
    // count_pieces returns the dots plus one. For "A'·B + A·B'" that is 2 + 3 - 1 = 4.
    agreement.literals = agreement.terms + count_pieces(sop, "\u00B7") - 1;
    return agreement;
}

std::string canonical_sop_text(std::span<const std::string> names, std::span<const std::uint32_t> minterms) {
    std::string text;
    for (const std::uint32_t m : minterms) {
        if (!text.empty()) text += " + ";
        // Mask 0 leaves no variable out, so the term names all of them.
        text += sop_term_text({m, 0}, names);
    }
    return text.empty() ? "0" : text;
}

}  // namespace ee
