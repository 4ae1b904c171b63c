// A request whose matrix input goes past its bound (its max_length) is refused
// once its row or column past the bound is met, without reading the rest:
// a 70 MB matrix would otherwise be read whole, into gigabytes, only to be
// refused. The request is cut there and closed, and the cut request is solved
// as any other, so the refusal is coercion's own sentence, and whatever
// comes before the cut (a JSON fault, an earlier input that fails) is still
// what is reported. What comes after the cut is never read.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tn {

struct Pack;

// The cut request, or none when no matrix input of the request's procedure
// goes past the bound, or when the request is not in the plain form this
// reads (the key before the inputs, the inputs an object, the matrix's rows
// lists, or one text without escapes): those are read whole, and coercion
// refuses them with the same sentence.
std::optional<std::string> request_cut_at_matrix_bound(const Pack& pack, std::string_view text);

}  // namespace tn
