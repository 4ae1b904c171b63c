// The fatal stop: a broken invariant, which is a bug and never a way for an
// answer to fail. It is caught only at a worker thread's boundary.
#pragma once
#include <stdexcept>
#include <string>

namespace tn {

class Panic : public std::runtime_error {
  public:
    explicit Panic(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tn
