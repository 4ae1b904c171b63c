// What the JSON entry (tn/engine.hpp) keeps: each thread's memory of its last
// solved request, so that the figures of the same request reuse the answer
// instead of solving again. Only solve_json writes the slot; every JSON
// request rewrites it, an unsolved one to empty.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/answer.hpp"

namespace tn {

struct LastSolved {
    Answer answer;
    std::string request;     // canonical_request of the solved request; never empty
    std::uint64_t work = 0;  // operation-counter ticks the solve took
};

// This thread's slot, empty until a request is solved on this thread.
const std::optional<LastSolved>& last_solved() noexcept;
// The slot's content when it was solved for exactly this identity (byte for
// byte); nullptr otherwise and always for an empty identity. Leaves the slot as it is.
const LastSolved* last_solved_for(std::string_view request) noexcept;

}  // namespace tn
