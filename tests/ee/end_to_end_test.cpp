// Through the two public headers only, as a desktop calls them: the pack's
// records, the dispatcher and the dividers must meet the solve pipeline.
#include <gtest/gtest.h>

#include <string>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

// Sends whole JSON requests to tn::solve_json with the subject's model and compares the start of
// the JSON text that comes back. Two requests solve, one is refused over a zero resistance and one
// lacks an input, so each of the three outcomes is seen from outside.
struct RequestCase {
    const char* name;
    const char* request;
    const char* answer_start;  // the answer text begins with this
};

TEST(EndToEnd, DividerRequests) {
    // Worked by hand: 12 V · 2000 / 3000 = 8 V with 12 V / 3000 Ω = 4 mA, and 6 A · 2 / 6 = 2 A,
    // which leaves 4 A for the other branch.
    const RequestCase cases[] = {
        {"voltage divider",
         R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":8.0,"unit":"V","solved_for":"Vout","si":[["Vin",12.0],["R1",1000.0],["R2",2000.0]],"values":[["Vout",8.0,"V"],["I",0.004,"A"]],"target":"Vout","phrase":"output voltage across R2 (unloaded)","assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider","equation":"Vout = Vin R2 / (R1 + R2)"})j"},
        {"current divider",
         R"j({"key":"current_divider","inputs":{"I":"6 A","R1":"4 ohm","R2":"2 ohm"},"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":2.0,"unit":"A","solved_for":"I1","si":[["I",6.0],["R1",4.0],["R2",2.0]],"values":[["I1",2.0,"A"],["I2",4.0,"A"]],"target":"I1","phrase":"current through R1","assumptions":["R1, R2 > 0"],"name":"Current divider","equation":"I1 = I R2/(R1 + R2)"})j"},
        {"refused",
         R"j({"key":"current_divider","inputs":{"I":"6 A","R1":"4 ohm","R2":"0 ohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"Current divider: R2 must be positive.")j"},
        {"missing R2", R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm"},"target":null})j",
         R"j({"outcome":"NEEDS_INPUT","message":"voltage_divider needs R2 )j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = tn::solve_json(ee::subject_model(), c.request);
        // The answer is cut to the length of the expected start, so what follows it is free to
        // vary. An answer shorter than that stays whole and fails the comparison; the full text is
        // printed then.
        EXPECT_EQ(answer.substr(0, std::string(c.answer_start).size()), c.answer_start) << answer;
    }
}

}  // namespace
