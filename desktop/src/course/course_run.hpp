// Course mode: every chosen lesson of a course file rendered in turn, one
// progress line each on standard output, the summary course.json in the output
// folder, and the status: 0 all rendered, 1 a lesson failed, 2 not started.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tn/json_value.hpp"

namespace torven {

struct CourseRequest {
    std::string course_path;  // as written on the command line
    std::string output_folder = "course";
    bool headless = false;
    std::vector<std::string> only_ids;  // empty: every lesson
    std::string program;                // plays each lesson; empty: this program
};

int run_course(const CourseRequest& request);

// The value after each "--only", in command-line order.
std::vector<std::string> only_lesson_ids(const std::vector<std::string>& arguments);
// The lesson results' finite "seconds" summed, to the millisecond (halves away
// from zero); null when that is not finite.
tn::JsonValue total_seconds(const std::vector<tn::JsonValue>& results);

}  // namespace torven
