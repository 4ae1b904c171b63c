// Solving a capability with the values the user entered: the request the
// engine's JSON entry reads, the answer turned into rows to show, and the
// explanation filled with this answer. Runs on the caller's thread, so the
// figures of the same request can be drawn there next.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/capability_record.hpp"
#include "tn/json_value.hpp"

namespace torven {

struct ModelRow;

struct ResultRow {
    std::string symbol;
    std::string meaning;
    std::string display;  // as shown
    std::string raw;      // as the engine wrote it
    std::string unit;     // "1" shown as empty
};

struct ComputeResult {
    std::string outcome;
    std::string message;
    std::vector<ResultRow> rows;
    std::string equation_line;  // "{name}: {equation}", or the name alone
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0.0;  // in the engine's solve only
    bool solved = false;
    std::string request_text;
};

// The request text and the explanation's view of the inputs sent.
struct BuiltRequest {
    std::string text;
    tn::JsonValue explain_inputs = tn::JsonValue::object({});
};
BuiltRequest build_request(const CapabilityRecord& record);
// An entry as the explanation reads it: a number when the text is one, else the text.
tn::JsonValue explanation_value(std::string_view trimmed, std::string_view type);

// Never fails: every problem of the engine arrives as an outcome.
ComputeResult compute_capability(const ModelRow& row, const CapabilityRecord& record);
// The engine's answer text for that request as the result to show (elapsed_ms left 0).
ComputeResult read_answer(std::string_view answer_text, const ModelRow& row, const CapabilityRecord& record,
                          const BuiltRequest& request);
// The row of the asked output first, the others in their order; unchanged when
// nothing was asked or no row has that symbol.
void lead_with_asked_output(std::vector<ResultRow>& rows, const std::optional<std::string>& asked);
// The heading of an outcome code: "Answer", "Not computed", ...
std::string_view outcome_title(std::string_view outcome);

}  // namespace torven
