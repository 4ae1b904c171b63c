// The Result type: holding a value or an error, a fatal stop on reading the wrong side, the monadic
// operations and fallbacks, assignment that keeps the old state when a copy throws, noexcept moves
// as the held types allow, and TN_TRY as the engine uses it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tn/result.hpp"

namespace tn {
namespace {

// Source of both outcomes for the chain and TN_TRY tests below. The test is n % 2 being nonzero,
// not equal to 1, so a negative odd number, whose remainder is -1, also gives the error "odd".
// Zero is even and halves to 0.
Result<int, std::string> halve(int n) {
    if (n % 2) return tn::unexpected(std::string("odd"));
    return n / 2;
}

TEST(Result, HoldsAValueOrAnError) {
    const auto even = halve(8);
    ASSERT_TRUE(even);
    EXPECT_EQ(*even, 4);
    EXPECT_EQ(even.value_or(-1), 4);
    const auto odd = halve(7);
    ASSERT_FALSE(odd.has_value());
    EXPECT_EQ(odd.error(), "odd");
    EXPECT_EQ(odd.value_or(-1), -1);
}

// Panic is caught here as an ordinary exception. The two calls on halve pick inputs that hold the
// opposite side: 7 gives an error, so value() must throw, and 8 gives a value, so error() must
// throw. A void Result has no value to read, yet its value() still has to check the side.
TEST(Result, ReadingTheWrongSideIsAFatalStop) {
    EXPECT_THROW((void)halve(7).value(), Panic);
    EXPECT_THROW((void)halve(8).error(), Panic);
    const Result<void, std::string> failed = tn::unexpected(std::string("no"));
    EXPECT_THROW(failed.value(), Panic);
    // Default construction of a void Result means success.
    const Result<void, std::string> done;
    EXPECT_TRUE(done);
    EXPECT_THROW((void)done.error(), Panic);
}

TEST(Result, MovesAndCopiesTheHeldSide) {
    Result<std::unique_ptr<int>, std::string> owned = std::make_unique<int>(5);
    Result<std::unique_ptr<int>, std::string> moved = std::move(owned);
    // The first star reads the Result, the second the unique_ptr inside it.
    EXPECT_EQ(**moved, 5);
    Result<std::string, int> a = std::string("text");
    Result<std::string, int> b = tn::unexpected(3);
    // b holds an error and a holds a value, so this assignment has to end one side and start the
    // other; the assignment of 9 to a below makes the opposite switch.
    b = a;
    EXPECT_EQ(*b, "text");
    a = tn::unexpected(9);
    EXPECT_EQ(a.error(), 9);
    Result<void, std::string> c;
    c = Result<void, std::string>(tn::unexpected(std::string("late")));
    EXPECT_EQ(c.error(), "late");
    // Back from error to success: the old text "late" must not leave c reading as failed.
    c = Result<void, std::string>();
    EXPECT_TRUE(c);
}

// Chains of halve: and_then stops at the first error, transform maps only a value,
// or_else and transform_error touch only an error.
struct ChainCase {
    int start;
    std::string_view expected;  // the value as digits, or the error text
};
constexpr ChainCase chain_cases[] = {
    {8, "1"},     // 8 -> 4 -> 2 -> 1
    {12, "odd"},  // 12 -> 6 -> 3 stops
    {3, "odd"},   // fails at once
};

// Puts either side into one string, so that a table needs a single expected column for successes
// and failures alike.
std::string text_of(const Result<int, std::string>& r) {
    return r ? std::to_string(*r) : r.error();
}

TEST(ResultMonadic, AndThenStopsAtTheFirstError) {
    for (const auto& c : chain_cases) {
        SCOPED_TRACE(c.start);
        // Three halvings in all. With 12 the third call receives 3 and makes the error; with 3 the
        // first call already fails and the two later ones must pass its error on untouched.
        EXPECT_EQ(text_of(halve(c.start).and_then(halve).and_then(halve)), c.expected);
    }
}

// The sources are const, so one Result can serve several operations in a row without a check
// depending on those before it.
TEST(ResultMonadic, EachOperationTouchesOnlyItsSide) {
    const Result<int, std::string> four = 4;
    const Result<int, std::string> odd = tn::unexpected(std::string("odd"));
    const auto twice = [](int n) { return n * 2; };
    const auto loud = [](const std::string& e) { return e + "!"; };
    // Returns a Result, not a plain int, because or_else takes its callback's Result as the
    // outcome. The length of "odd" is 3, which cannot be mistaken for the value 4 of the other
    // source.
    const auto recover = [](const std::string& e) -> Result<int, std::string> {
        return static_cast<int>(e.size());
    };

    EXPECT_EQ(*four.transform(twice), 8);
    EXPECT_EQ(odd.transform(twice).error(), "odd");
    const Result<std::string, std::string> shown = four.transform([](int n) { return std::to_string(n); });
    EXPECT_EQ(*shown, "4");

    EXPECT_EQ(*four.or_else(recover), 4);
    EXPECT_EQ(*odd.or_else(recover), 3);

    EXPECT_EQ(*four.transform_error(loud), 4);
    EXPECT_EQ(odd.transform_error(loud).error(), "odd!");
    // transform_error may change the error type while the value type stays int, just as transform
    // above turned an int value into a string and kept the error type.
    const Result<int, std::size_t> sized = odd.transform_error([](const std::string& e) { return e.size(); });
    EXPECT_EQ(sized.error(), 3u);

    int seen = 0;
    // A callback that returns nothing turns the Result into a void one; seen proves that it was
    // still called with the value.
    const Result<void, std::string> noted = four.transform([&](int n) { seen = n; });
    EXPECT_TRUE(noted);
    EXPECT_EQ(seen, 4);
}

TEST(ResultMonadic, RvalueFormsMoveTheHeldSide) {
    using Owned = Result<std::unique_ptr<int>, std::unique_ptr<std::string>>;
    // Takes the pointer by value, so calling it has to move the pointer out of the Result. With a
    // reference parameter the source would keep its pointer and the null check below would fail.
    const auto deref = [](std::unique_ptr<int> p) { return *p; };

    Owned value = std::make_unique<int>(7);
    EXPECT_EQ(*std::move(value).transform(deref), 7);
    // Moving out does not change which side is held: value still counts as a success, now around a
    // null pointer, so reading it is allowed.
    EXPECT_EQ(value->get(), nullptr);  // the pointer moved into deref

    Owned chained = std::make_unique<int>(8);
    // The callback may change the value type, here from a pointer to an int, but it keeps the
    // error type, so that an error in the source could be passed on as it is.
    const auto next = std::move(chained).and_then(
        [](std::unique_ptr<int> p) -> Result<int, std::unique_ptr<std::string>> { return *p + 1; });
    EXPECT_EQ(*next, 9);
    EXPECT_EQ(chained->get(), nullptr);

    Owned failed = tn::unexpected(std::make_unique<std::string>("gone"));
    // deref is not called on a failed Result; only the error travels, into a Result whose value
    // type is now int.
    const auto relayed = std::move(failed).transform(deref);
    EXPECT_EQ(*relayed.error(), "gone");
    EXPECT_EQ(failed.error().get(), nullptr);  // the error moved into the new Result

    Owned failed_again = tn::unexpected(std::make_unique<std::string>("taken"));
    const auto recovered = std::move(failed_again).or_else([](std::unique_ptr<std::string> e) -> Owned {
        return std::make_unique<int>(static_cast<int>(e->size()));
    });
    // "taken" has five characters, so the 5 shows that the callback received the real error text.
    EXPECT_EQ(**recovered, 5);
    EXPECT_EQ(failed_again.error().get(), nullptr);
}

TEST(ResultMonadic, LvalueFormsLeaveTheSourceAlone) {
    Result<std::string, std::string> text = std::string("kept");
    // The callback takes a non-const reference, which binds only if the lvalue form hands over the
    // held string itself and not a temporary or a const view of it.
    const auto length = text.transform([](std::string& s) { return s.size(); });
    EXPECT_EQ(*length, 4u);
    EXPECT_EQ(*text, "kept");
    Result<std::string, std::string> failed = tn::unexpected(std::string("kept too"));
    (void)failed.transform_error([](std::string& e) { return e.size(); });
    EXPECT_EQ(failed.error(), "kept too");
}

TEST(ResultMonadic, VoidResultsCallWithNothing) {
    const Result<void, std::string> done;
    const Result<void, std::string> failed = tn::unexpected(std::string("no"));
    const auto answer = []() -> Result<int, std::string> { return 42; };

    EXPECT_EQ(*done.and_then(answer), 42);
    EXPECT_EQ(failed.and_then(answer).error(), "no");
    EXPECT_EQ(*done.transform([] { return 1; }), 1);
    EXPECT_EQ(failed.transform([] { return 1; }).error(), "no");

    const auto retry = [](const std::string&) -> Result<void, std::string> { return {}; };
    EXPECT_TRUE(failed.or_else(retry));
    // The callback would fail again if it were called, so a success here means that or_else left
    // the void success alone.
    EXPECT_TRUE(
        done.or_else([](const std::string& e) -> Result<void, std::string> { return tn::unexpected(e); }));
    EXPECT_EQ(failed.transform_error([](const std::string& e) { return e.size(); }).error(), 2u);
    EXPECT_TRUE(done.transform_error([](const std::string& e) { return e.size(); }));
}

TEST(ResultFallbacks, ValueOrAndErrorOrGiveTheFallbackOnlyForTheMissingSide) {
    const Result<std::string, std::string> value = std::string("v");
    const Result<std::string, std::string> error = tn::unexpected(std::string("e"));
    const Result<void, std::string> done;
    const Result<void, std::string> failed = tn::unexpected(std::string("e"));
    struct Case {
        const char* name;
        // got is an owned string, filled while the table is built, so no entry refers to a
        // temporary returned by value_or or error_or.
        std::string got, expected;
    };
    const Case cases[] = {
        {"value.value_or", value.value_or("fallback"), "v"},
        {"error.value_or", error.value_or("fallback"), "fallback"},
        {"value.error_or", value.error_or("fallback"), "fallback"},
        {"error.error_or", error.error_or("fallback"), "e"},
        {"void done.error_or", done.error_or("fallback"), "fallback"},
        {"void failed.error_or", failed.error_or("fallback"), "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(ResultFallbacks, RvalueFormsMove) {
    Result<std::unique_ptr<int>, std::string> owned = std::make_unique<int>(3);
    // The fallback is a null pointer, so reading 3 through the result shows that the held pointer
    // came out and not the fallback.
    EXPECT_EQ(*std::move(owned).value_or(nullptr), 3);
    EXPECT_EQ(owned->get(), nullptr);
    Result<int, std::unique_ptr<std::string>> failed = tn::unexpected(std::make_unique<std::string>("e"));
    EXPECT_EQ(*std::move(failed).error_or(nullptr), "e");
    EXPECT_EQ(failed.error().get(), nullptr);
}

// A type of its own, so that the assignment tests accept just the refused copy and not some other
// exception, such as Panic.
struct CopyRefused {};
// Copying a Fragile whose text is "throws" throws CopyRefused; moves never throw.
struct Fragile {
    std::string text;
    explicit Fragile(std::string t) : text(std::move(t)) {}
    // The text is copied before it is tested, so the throw comes in the middle of building the new
    // object. Construction from a string and moves skip the test, which is how a source holding
    // "throws" can be set up at all.
    Fragile(const Fragile& o) : text(o.text) {
        if (text == "throws") throw CopyRefused{};
    }
    Fragile(Fragile&&) noexcept = default;
    // Plain member-wise copy, without the check for "throws". The tests below therefore depend on
    // assignments that switch sides and so have to construct a new Fragile.
    Fragile& operator=(const Fragile& o) = default;
    Fragile& operator=(Fragile&&) noexcept = default;
};
// The same, but its moves may throw too, so the other side must be kept aside while it is built.
struct Clumsy : Fragile {
    using Fragile::Fragile;
    // Declared because the move operations below would otherwise delete the copies. It goes
    // through Fragile's copy constructor, so "throws" is refused here as well.
    Clumsy(const Clumsy&) = default;
    // Does not throw in practice; noexcept(false) is what matters, since type traits read the
    // declaration and not the body.
    Clumsy(Clumsy&& o) noexcept(false) : Fragile(std::move(o)) {}
    Clumsy& operator=(const Clumsy&) = default;
    Clumsy& operator=(Clumsy&& o) noexcept(false) {
        Fragile::operator=(std::move(o));
        return *this;
    }
};

// Assigning a source whose copy throws leaves the target as it was, readable and whole.
TEST(ResultAssignment, KeepsTheOldStateWhenTheCopyThrows) {
    {
        SCOPED_TRACE("error replaced by a value whose copy throws");
        Result<Fragile, std::string> target = tn::unexpected(std::string("kept"));
        const Result<Fragile, std::string> source = Fragile("throws");
        EXPECT_THROW(target = source, CopyRefused);
        EXPECT_EQ(target.error(), "kept");
    }
    {
        SCOPED_TRACE("value replaced by an error whose copy throws");
        Result<std::string, Fragile> target = std::string("kept");
        const Result<std::string, Fragile> source = tn::unexpected(Fragile("throws"));
        EXPECT_THROW(target = source, CopyRefused);
        EXPECT_EQ(*target, "kept");
    }
    {
        SCOPED_TRACE("error replaced by a value that neither copies nor moves safely");
        Result<Clumsy, std::string> target = tn::unexpected(std::string("kept"));
        const Result<Clumsy, std::string> source = Clumsy("throws");
        EXPECT_THROW(target = source, CopyRefused);
        EXPECT_EQ(target.error(), "kept");
    }
    {
        SCOPED_TRACE("void success replaced by an error whose copy throws");
        // A successful void Result has no value to lose, so what must survive the failed
        // assignment is the fact that it succeeded.
        Result<void, Fragile> target;
        const Result<void, Fragile> source = tn::unexpected(Fragile("throws"));
        EXPECT_THROW(target = source, CopyRefused);
        EXPECT_TRUE(target);
    }
    {
        // The counterpart of the blocks above: keeping the old state must not come from refusing
        // to switch at all.
        SCOPED_TRACE("a copy that does not throw still switches sides");
        Result<Fragile, std::string> target = tn::unexpected(std::string("old"));
        const Result<Fragile, std::string> source = Fragile("new");
        target = source;
        EXPECT_EQ(target->text, "new");
    }
}

// Move construction and move assignment are noexcept exactly when both sides' moves are.
static_assert(std::is_nothrow_move_constructible_v<Result<std::string, std::string>>);
static_assert(std::is_nothrow_move_assignable_v<Result<std::string, std::string>>);
static_assert(!std::is_nothrow_move_constructible_v<Result<Clumsy, std::string>>);
static_assert(!std::is_nothrow_move_assignable_v<Result<Clumsy, std::string>>);
// Together with the line before, this shows that one side with a throwing move is enough, whether
// it is the value or the error.
static_assert(!std::is_nothrow_move_assignable_v<Result<std::string, Clumsy>>);
static_assert(std::is_nothrow_move_assignable_v<Result<void, std::string>>);
static_assert(!std::is_nothrow_move_constructible_v<Result<void, Clumsy>>);
static_assert(!std::is_nothrow_move_assignable_v<Result<void, Clumsy>>);
// Copying follows the held types; with no side that moves safely, assignment is refused.
static_assert(!std::is_copy_constructible_v<Result<std::unique_ptr<int>, std::string>>);
static_assert(!std::is_copy_assignable_v<Result<std::unique_ptr<int>, std::string>>);
// One side that moves without throwing suffices for copy assignment; with Clumsy on both sides, as
// in the next line, none is left.
static_assert(std::is_copy_assignable_v<Result<Clumsy, std::string>>);
static_assert(!std::is_copy_assignable_v<Result<Clumsy, Clumsy>>);

// TN_TRY's two forms, used as the engine uses them.
Result<int, std::string> quarter(int n) {
    // Declares half in this function's own scope, which is why the next line can use it. On an
    // error the macro returns from quarter, so nothing below runs.
    TN_TRY(auto half, halve(n));
    TN_TRY(auto fourth, halve(half));  // a second use in the same scope
    return fourth;
}

Result<void, std::string> require_even(int n) {
    // The check form drops the halved int and passes on only an error, so the value types of the
    // two Results need not match.
    TN_TRY(halve(n));
    return {};
}

Result<std::string, std::string> describe(int n) {
    // The branches have no braces on purpose: if the check form expanded to more than one
    // statement, the else would no longer belong to this if.
    if (n < 0)
        TN_TRY(require_even(-n));  // the check form is one statement
    else
        TN_TRY(require_even(n));
    return std::to_string(n) + " is even";
}

TEST(ResultTry, BindsTheValueOrPassesTheErrorUp) {
    EXPECT_EQ(text_of(quarter(12)), "3");
    EXPECT_EQ(text_of(quarter(6)), "odd");  // 6 -> 3, then the second step fails
    EXPECT_EQ(text_of(quarter(5)), "odd");
    EXPECT_EQ(*describe(-4), "-4 is even");
    EXPECT_EQ(describe(3).error(), "odd");
}

Result<int, std::unique_ptr<std::string>> owned_failure() {
    return tn::unexpected(std::make_unique<std::string>("e"));
}
// Shares its error type with the functions that call it through TN_TRY, while the value type
// differs from theirs.
Result<std::unique_ptr<int>, std::unique_ptr<std::string>> owned_value() {
    return std::make_unique<int>(1);
}

Result<int, std::unique_ptr<std::string>> add_one_to_owned() {
    TN_TRY(auto p, owned_value());  // move-only value: bound by moving
    return *p + 1;
}
Result<int, std::unique_ptr<std::string>> relay_owned() {
    TN_TRY(owned_failure());  // move-only error: passed up by moving
    return 0;
}

TEST(ResultTry, MovesFromATemporaryAndCopiesFromANamedResult) {
    EXPECT_EQ(*add_one_to_owned(), 2);
    EXPECT_EQ(*relay_owned().error(), "e");

    // const and named, so its string cannot be moved away; TN_TRY has to copy it, and the last
    // check finds it unchanged.
    const Result<std::string, std::string> named = std::string("still here");
    // The return type is spelled out because the lambda returns both a plain string and, through
    // TN_TRY, an error, and both must convert to one Result.
    const auto copy_of = [&]() -> Result<std::string, std::string> {
        TN_TRY(std::string text, named);
        return text;
    };
    EXPECT_EQ(*copy_of(), "still here");
    EXPECT_EQ(*named, "still here");
}

}  // namespace
}  // namespace tn
