// The calendar is worked out by hand (days to a civil date by 400-year eras),
// since gmtime is not safe in a signal handler; years stop at 9999 to fit the
// text.
#include "platform/clock.hpp"

#include <ctime>

namespace torven {

namespace {

struct CivilDate {
    std::int64_t year;
    unsigned month, day;
};

// Days since 1970-01-01 to a Gregorian date, by eras of 400 years.
CivilDate civil_from_days(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

}  // namespace

std::int64_t utc_seconds_now() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) return 0;
    return now.tv_sec;
}

UtcText utc_text(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Years stay within four digits' reach of the text buffer up to year 9999.
    constexpr std::int64_t last_second_of_9999 = 253402300799;
    if (seconds > last_second_of_9999) seconds = last_second_of_9999;
    const CivilDate date = civil_from_days(seconds / 86400);
    const std::int64_t of_day = seconds % 86400;
    UtcText text;
    text.add_decimal(static_cast<std::uint64_t>(date.year), 4).add("-").add_decimal(date.month, 2).add("-");
    text.add_decimal(date.day, 2).add(" ").add_decimal(static_cast<std::uint64_t>(of_day / 3600), 2).add(":");
    text.add_decimal(static_cast<std::uint64_t>(of_day / 60 % 60), 2).add(":");
    text.add_decimal(static_cast<std::uint64_t>(of_day % 60), 2).add(" UTC");
    return text;
}

}  // namespace torven
