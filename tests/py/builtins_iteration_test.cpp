// zip, reversed, enumerate, combinations, real and imag, is, and calls. Expected texts: python3.
#include <gtest/gtest.h>

#include "op_cases.hpp"
#include "py/builtins.hpp"

namespace tn::test {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace builtins_iteration_test {
namespace {

// Checks the builtins that walk iterables, along with the real and imag attributes, identity and
// function calls, by comparing results with the text python3 gives. Most results pass through
// shown(), which puts values and errors in one form, so a table can mix both. The text in beyond
// is the error expected when a number or a result grows past the supported size; the combinations
// tests share it. Several cases also fix which check comes first when more than one argument is
// wrong.
const std::string beyond = beyond_64_bits();

// The result is as long as the shortest argument, so one empty list empties it, and no arguments
// at all give an empty list. A single argument still gives tuples, of one item each. An argument
// that cannot be iterated is an error even when the others can.
TEST(BuiltinZip, ShortestArgumentDecides) {
    const RuntimeValue three = L({I(1), I(2), I(3)});
    EXPECT_EQ(shown(builtin_zip(std::vector{three, S("ab")})), "List [(1, 'a'), (2, 'b')]");
    EXPECT_EQ(shown(builtin_zip(std::vector{three})), "List [(1,), (2,), (3,)]");
    EXPECT_EQ(shown(builtin_zip({})), "List []");
    EXPECT_EQ(shown(builtin_zip(std::vector{three, L({})})), "List []");
    EXPECT_EQ(shown(builtin_zip(std::vector{three, I(4), RuntimeValue::none()})),
              R"(Type("object is not iterable"))");
}

TEST(BuiltinReversedAndEnumerate, GiveNewLists) {
    const RuntimeValue dict = D({{S("a"), I(1)}, {S("b"), I(2)}});
    EXPECT_EQ(shown(builtin_reversed(dict)), "List ['b', 'a']");
    // Text is split into characters, not bytes: é takes two bytes in UTF-8 and must come out
    // whole.
    EXPECT_EQ(shown(builtin_reversed(S("héllo"))), "List ['o', 'l', 'l', 'é', 'h']");
    EXPECT_EQ(shown(builtin_reversed(I(1))), R"(Type("object is not iterable"))");
    EXPECT_EQ(shown(builtin_enumerate(S("ab"))), "List [(0, 'a'), (1, 'b')]");
    EXPECT_EQ(shown(builtin_enumerate(L({}))), "List []");
    EXPECT_EQ(shown(builtin_enumerate(F(1.0))), R"(Type("object is not iterable"))");

    // The argument itself must keep its order, because reversed builds a new list.
    const RuntimeValue list = L({I(1), I(2)});
    ASSERT_TRUE(builtin_reversed(list));
    EXPECT_EQ(value_repr(list), "[1, 2]");
}

TEST(ItertoolsCombinations, LexicographicPositions) {
    const RuntimeValue three = L({I(1), I(2), I(3)});
    struct Case {
        std::string_view text;
        RuntimeValue iterable, r;
        std::string_view expected;
    };
    // r = 0 gives one empty tuple, even from an empty list, while r above the length gives no
    // tuples. True counts as 1. The last row has two bad arguments and expects the iterable error,
    // so the iterable is examined before r.
    const Case cases[] = {
        {"combinations([1, 2, 3], 2)", three, I(2), "List [(1, 2), (1, 3), (2, 3)]"},
        {"combinations([1, 2, 3], 3)", three, I(3), "List [(1, 2, 3)]"},
        {"combinations([1, 2, 3], 4)", three, I(4), "List []"},
        {"combinations([1, 2, 3], 0)", three, I(0), "List [()]"},
        {"combinations([], 0)", L({}), I(0), "List [()]"},
        {"combinations([1, 2, 3], True)", three, B(true), "List [(1,), (2,), (3,)]"},
        {"combinations('abcd', 3)", S("abcd"), I(3),
         "List [('a', 'b', 'c'), ('a', 'b', 'd'), ('a', 'c', 'd'), ('b', 'c', 'd')]"},
        {"combinations([1, 2, 3], -1)", three, I(-1), R"(Value("r must be non-negative"))"},
        {"combinations([1, 2, 3], None)", three, RuntimeValue::none(),
         R"(Type("unsupported operand for combinations"))"},
        {"combinations([1, 2, 3], 2**64)", three, Pow2(64), beyond},
        {"combinations([1, 2, 3], 1.0)", three, F(1.0), R"(Type("an integer is required"))"},
        {"combinations(5, None)", I(5), RuntimeValue::none(), R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(itertools_combinations(c.iterable, c.r)), c.expected);
    }
}

TEST(ItertoolsCombinations, BoundOfTenMillionTuples) {
    // python3: comb(4472, 2) == 9997156 (allowed), comb(4473, 2) == 10001628, comb(400, 4) == 1050739900.
    const auto of_size = [](std::size_t n) { return L(std::vector<RuntimeValue>(n, I(0))); };
    EXPECT_EQ(shown(itertools_combinations(of_size(4473), I(2))), beyond);
    EXPECT_EQ(shown(itertools_combinations(of_size(400), I(4))), beyond);
    // Choosing 4471 of 4473 leaves out 2, so the count equals comb(4473, 2) and is over the bound
    // too: a large r does not by itself mean few tuples.
    EXPECT_EQ(shown(itertools_combinations(of_size(4473), I(4471))), beyond);
    // This count is far beyond 64 bits, so it must be refused without wrapping round to a small
    // number that would pass.
    EXPECT_EQ(shown(itertools_combinations(of_size(100000), I(50000))), beyond);
    // comb(60, 3) is 60 * 59 * 58 / 6 = 34220.
    const auto allowed = itertools_combinations(of_size(60), I(3));
    ASSERT_TRUE(allowed);
    EXPECT_EQ(shown(builtin_len(*allowed)), "Int 34220");
    // The same list of 4473 items whose pairs are refused is accepted for r = 4473, with one
    // tuple, and for r = 1, with 4473. The bound is on the tuples, not on the length of the input.
    EXPECT_EQ(shown(builtin_len(itertools_combinations(of_size(4473), I(4473)).value())), "Int 1");
    EXPECT_EQ(shown(builtin_len(itertools_combinations(of_size(4473), I(1)).value())), "Int 4473");
}

TEST(Attributes, RealAndImag) {
    struct Case {
        std::string_view text;
        RuntimeValue v;
        std::string_view real, imag;
    };
    // The real part of True is the Int 1, not a Bool. The imaginary part follows the operand: Int
    // 0 for integers, a BigInt included, and Float 0.0 for a Float.
    const Case cases[] = {
        {"True", B(true), "Int 1", "Int 0"},
        {"7", I(7), "Int 7", "Int 0"},
        {"2**70", Pow2(70), "BigInt 1180591620717411303424", "Int 0"},
        {"1.5", F(1.5), "Float 1.5", "Float 0.0"},
        {"3+4j", C(3, 4), "Float 3.0", "Float 4.0"},
        {"Fraction(1, 2)", Q(1, 2), R"(Type("object has no attribute 'real'"))",
         R"(Type("object has no attribute 'imag'"))"},
        {"'a'", S("a"), R"(Type("object has no attribute 'real'"))",
         R"(Type("object has no attribute 'imag'"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(attr_real(c.v)), c.real);
        EXPECT_EQ(shown(attr_imag(c.v)), c.imag);
    }
}

TEST(ValueIs, IdentityRules) {
    const RuntimeValue list = L({});
    const RuntimeValue text = S("a");
    const RuntimeValue big = Pow2(70);
    const RuntimeValue half = F(0.5);
    const RuntimeValue f = make_function([](std::span<const RuntimeValue>) -> ValueResult { return I(0); });
    struct Case {
        std::string_view text;
        RuntimeValue a, b;
        bool expected;
    };
    // Small integers from -5 to 256 are identical whenever they are equal, as in CPython, so the
    // rows test both ends and the first value outside each. Lists and texts are identical only
    // when they share a box: a copy of list is, a second empty list is not. The same Float, BigInt
    // or function on both sides still gives false.
    const Case cases[] = {
        {"None is None", RuntimeValue::none(), RuntimeValue::none(), true},
        {"True is True", B(true), B(true), true},
        {"True is 1", B(true), I(1), false},
        {"256 is 256", I(256), I(256), true},
        {"-5 is -5", I(-5), I(-5), true},
        {"257 is 257", I(257), I(257), false},
        {"-6 is -6", I(-6), I(-6), false},
        {"l is l", list, list, true},
        {"[] is []", list, L({}), false},
        {"s is s", text, text, true},
        {"'a' is 'a' (two boxes)", text, S("a"), false},
        {"x is x for a Float", half, half, false},
        {"x is x for a BigInt", big, big, false},
        {"f is f", f, f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(value_is(c.a, c.b), c.expected);
    }
}

TEST(ValueCall, FunctionsOnly) {
    const RuntimeValue twice = make_function([](std::span<const RuntimeValue> args) -> ValueResult {
        // value_call passes on any number of arguments, so the function has to check before it
        // reads args[0]. Its error must reach the caller unchanged, as the call without arguments
        // shows.
        if (args.size() != 1) return tn::unexpected(RuntimeError::type("one argument"));
        return value_add(args[0], args[0]);
    });
    EXPECT_EQ(shown(value_call(twice, std::vector{I(21)})), "Int 42");
    EXPECT_EQ(shown(value_call(twice, {})), R"(Type("one argument"))");
    EXPECT_EQ(shown(value_call(I(1), std::vector{I(21)})), R"(Type("object is not callable"))");
}

}  // namespace
}  // namespace builtins_iteration_test
}  // namespace tn::test
