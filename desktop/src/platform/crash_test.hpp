// A real access violation on the calling thread, for the crash test of the
// native crash report.
#pragma once

namespace torven {

[[noreturn]] void raise_access_violation();

}  // namespace torven
