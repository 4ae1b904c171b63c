// The wording reader's pack as JSON text: two kinematics formulas with a default, an exclusion and a
// requirement, a procedure beside them, and implied values among which one is infinite and one is
// not a number.
#include "formula_test_pack.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tn::test {
namespace {

// The tags tie the parts together: the context phrase "ramp" gives "inclined", which final_speed
// excludes, and "moving" gives the tag that the "unless" of u's default names. No phrase here
// gives level_road, which travel_distance requires. The residual terms of final_speed add up to
// zero when its equation holds: with u = 0, a = 2 and t = 3, v is 6 and 6 - 0 - 6 = 0. A tag or
// symbol renamed in one place has to be renamed wherever it is used.
constexpr std::string_view formula_pack_text = R"json({
  "model": "formula_fixture", "version": "0.1",
  "kinds": {
    "speed": {"dim": ["0", "1", "-1", "0", "0", "0", "0", "0"], "unit": "m/s"},
    "acceleration": {"dim": ["0", "1", "-2", "0", "0", "0", "0", "0"], "unit": "m/s^2"},
    "time": {"dim": ["0", "0", "1", "0", "0", "0", "0", "0"], "unit": "s"},
    "length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"}
  },
  "relations": [
    {"key": "final_speed", "name": "Final speed under constant acceleration", "equation": "v = u + a*t",
     "family": "kinematics", "order": ["v", "u", "a", "t"], "excludes": ["inclined"],
     "symbols": {"v": {"kind": "speed", "role": "final", "desc": "final speed"},
                 "u": {"kind": "speed", "role": "initial", "desc": "initial speed",
                       "default": {"value": 0, "unit": "m/s", "unless": ["moving"]}},
                 "a": {"kind": "acceleration", "desc": "acceleration"},
                 "t": {"kind": "time", "desc": "elapsed time"}},
     "forms": {"v": [{"form": {"+": [{"s": "u"}, {"*": [{"s": "a"}, {"s": "t"}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "v"}, {"*": [{"n": -1}, {"s": "u"}]}, {"*": [{"n": -1}, {"s": "a"}, {"s": "t"}]}],
     "residual_bounded": []},
    {"key": "travel_distance", "name": "Distance travelled at constant speed", "equation": "d = w*t",
     "family": "kinematics", "order": ["d", "w", "t"], "requires": ["level_road"],
     "symbols": {"d": {"kind": "length", "desc": "distance travelled"},
                 "w": {"kind": "speed", "desc": "constant speed"},
                 "t": {"kind": "time", "desc": "travel time"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "speed_table", "name": "Final speed table", "topic": "kinematics", "primary": "v",
     "inputs": [{"symbol": "a", "kind": "acceleration", "meaning": "acceleration", "type": "number"},
                {"symbol": "t", "kind": "time", "meaning": "elapsed time", "type": "number"}],
     "outputs": [{"symbol": "v", "kind": "speed", "meaning": "final speed",
                  "expr": {"*": [{"s": "a"}, {"s": "t"}]}}]}
  ],
  "labels": {"final speed": ["speed", "final"], "initial speed": ["speed", "initial"],
             "speed": ["speed", "plain"], "how far": ["length", "plain"], "distance": ["length", "plain"],
             "pace": ["speed", "final"], "rate": ["time", "plain"]},
  "terms": {
    "unsupported": ["relative to"],
    "sign": ["decelerat", "slows"],
    "refine": [],
    "context": [{"phrase": "ramp", "tag": "inclined"}, {"phrase": "moving", "tag": "moving"}],
    "kind_tags": {"acceleration": "accelerated"},
    "role_default_tags": ["accelerated"],
    "implied": [{"kind": "acceleration", "phrase": "dropped", "role": "plain", "unit": "m/s^2", "value": 9.80665},
                {"kind": "time", "phrase": "forever", "role": "plain", "unit": "s", "value": 1e999},
                {"kind": "time", "phrase": "someday", "unit": "s", "value": "soon"}]
  },
  "forms": []
})json";

}  // namespace

// Hands out one shared model, built by the first call that succeeds and kept until the program
// ends, so a test may hold on to the reference.
const SubjectModel& formula_model() {
    // The language guards a local static, so the lambda runs once even when calls overlap. If it
    // throws, the static stays unset and the next call builds again.
    static const SubjectModel model = [] {
        auto pack = load_pack(formula_pack_text);
        // Without a pack there is no model to refer to, so the loader's own message is thrown into
        // the test that asked.
        if (!pack) throw std::runtime_error("the formula test pack does not load: " + pack.error());
        // The two members after the pack are null, so code run on this model has to do without
        // them.
        return SubjectModel{*pack, nullptr, nullptr};
    }();
    return model;
}

}  // namespace tn::test
