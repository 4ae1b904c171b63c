// An n-channel MOSFET in saturation by the square law, without channel-length
// modulation. The body decides the region first and refuses a transistor that
// is off or in the triode region; the check squares the overdrive it reads back.
#include <cfloat>
#include <cmath>
#include <optional>

#include "dc/rounded_once.hpp"
#include "dc/scaled_products.hpp"
#include "devices/devices_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// kn / 2 below the normal doubles (kn = 5e-324 halves to 0) though the current need not be (W/L = 1e30):
// the square law as fractions and powers of two, rounded once.
bool half_kn_below_normal(const V& kn) {
    return std::fabs(number_or_nan(0.5 * kn)) < DBL_MIN;
}

V scaled_square_law(const V& kn, const V& wl, const V& vov) {
    const Scaled overdrive = scaled(number_or_nan(vov));
    return RuntimeValue::floating(unscaled(scaled(0.5) * scaled(number_or_nan(kn)) *
                                           scaled(number_or_nan(wl)) * overdrive * overdrive));
}

struct SquareLaw {
    double id, id_ma, gm;
};

// ID = kn (W/L) (VGS - VTH)^2 / 2, its milliamperes and gm = kn (W/L) (VGS - VTH) from the exact overdrive
// in doubled precision, each rounded once; from exact fractions where one lies near a midpoint. Nothing
// where a value leaves the range in which both parts keep their digits.
std::optional<SquareLaw> wide_square_law(double kn, double wl, double vgs, double vth) {
    const Wide overdrive = two_sum(vgs, -vth);
    const Wide gain = two_product(kn, wl);
    const Wide gm = wide_product(gain, overdrive);
    const Wide id = wide_mul(wide_product(gm, overdrive), 0.5);
    const Wide id_ma = wide_mul(id, 1000.0);
    for (const Wide& w : {overdrive, gain, gm, id, id_ma})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    const auto exact_gm = [&] {
        return exact_fraction_of(kn) * exact_fraction_of(wl) *
               (exact_fraction_of(vgs) - exact_fraction_of(vth));
    };
    const auto exact_id = [&] { return exact_gm() * (exact_fraction_of(vgs) - exact_fraction_of(vth)) / 2; };
    return SquareLaw{rounded_once(id, exact_id), rounded_once(id_ma, [&] { return exact_id() * 1000; }),
                     rounded_once(gm, exact_gm)};
}

}  // namespace

tn::ValueResult mosfet_saturation_body(V kn, V wl, V vgs, V vth, V vds) {
    TN_TRY(require_positive(named_dict({{"kn", kn}, {"WL", wl}})));
    const V vov = vgs - vth;
    TN_TRY(bool off, tn::truth(vov <= 0));
    if (off)
        return tn::unexpected(
            RuntimeError::value("VGS does not exceed the threshold voltage: the transistor is off"));
    // The region on the values as written, so that VDS at the edge of saturation stays there: VDS = 0.3 V
    // with VGS = 1 V and VTH = 0.7 V is VDS = VGS - VTH exactly, where the doubles' 1 - 0.7 is
    // 0.30000000000000004. The doubles decide only where a value has no fraction.
    const V written_triode = written_fraction(vds) < written_fraction(vgs) - written_fraction(vth);
    TN_TRY(bool triode, tn::truth(written_triode.has_value() ? written_triode : vds < vov));
    if (triode)
        return tn::unexpected(
            RuntimeError::value("VDS < VGS - VTH: the transistor is in the triode region, not saturation"));
    const V id = half_kn_below_normal(kn) ? scaled_square_law(kn, wl, vov) : (((0.5 * kn) * wl) * vov) * vov;
    // An overdrive of 1e-300 V squares below every double: ID comes out as 0, and gm = 2 ID / VOV with it.
    TN_TRY(require_not_underflowed("ID", id, {kn, wl, vov, vov}, {2}));
    if (const auto wide =
            wide_square_law(number_or_nan(kn), number_or_nan(wl), number_or_nan(vgs), number_or_nan(vth)))
        return named_dict({{"ID", wide->id}, {"ID_mA", wide->id_ma}, {"VOV", vov}, {"gm", wide->gm}});
    return named_dict({{"ID", id}, {"ID_mA", id * 1000.0}, {"VOV", vov}, {"gm", (2 * id) / vov}});
}

// The square law on the overdrive read back, the overdrive against the larger gate or threshold voltage
// (a depletion device at VGS = 0 still has a scale), gm VOV = 2 ID, and the milliamperes.
tn::ValueResult mosfet_saturation_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V kn = dict_item(inputs, "kn");
    const V wl = dict_item(inputs, "WL");
    const V vgs = dict_item(inputs, "VGS");
    const V vth = dict_item(inputs, "VTH");
    const V id = dict_item(outputs, "ID");
    const V vov = dict_item(outputs, "VOV");
    const V e1 = rel_diff(
        id, half_kn_below_normal(kn) ? scaled_square_law(kn, wl, vov) : ((0.5 * kn) * wl) * tn::pow(vov, 2));
    const V voltage_scale = max_keeping_nan(max_keeping_nan(tn::abs(vgs), tn::abs(vth)), 1e-300);
    const V e2 = tn::abs(vov - (vgs - vth)) / voltage_scale;
    const V e3 = rel_diff(dict_item(outputs, "gm") * vov, 2 * id);
    const V e4 = rel_diff(dict_item(outputs, "ID_mA"), id * 1000.0);
    return ((e1 + e2) + e3) + e4;
}

}  // namespace ee
