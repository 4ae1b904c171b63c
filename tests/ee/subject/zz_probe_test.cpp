#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include "ee/subject.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"
TEST(ZzProbe, Run) {
    std::ifstream in("/tmp/ctl7_req.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::cout << line << "\n  -> " << tn::solve_json(ee::subject_model(), line) << "\n";
    }
}
