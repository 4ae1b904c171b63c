// Under AddressSanitizer the leak check runs once every test has ended, while the
// program's threads (the graphics driver's among them) still stand: at the process's
// end some of them are on their way out, and the check's stop of every thread can
// fail on one of those ("Tracer caught signal 11").
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class LeakCheckOnceTheTestsHaveRun : public ::testing::Environment {
  public:
    void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();  // the end-of-process check then does not run again
#endif
    }
};

[[maybe_unused]] ::testing::Environment* const leak_check =
    ::testing::AddGlobalTestEnvironment(new LeakCheckOnceTheTestsHaveRun);

}  // namespace
