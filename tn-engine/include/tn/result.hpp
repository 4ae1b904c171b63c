// tn::Result<T, E>: a value or an error, with the interface of std::expected
// (libstdc++ 12's <expected> does not compile under clang 14). When the
// toolchain allows, this becomes an alias of std::expected. TN_TRY, at the
// end, is the one way to pass an error up unchanged.
#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "tn/panic.hpp"

namespace tn {

// Carries either a success value or an error through return values, so that callers handle failure
// without exceptions. A function returns a plain value or the wrapper made by unexpected(), and
// both convert implicitly to its Result. One flag records which union member is alive, and
// construction, assignment and destruction must keep the two in step, because the language does
// not manage union members. The monadic operations come from a shared base class that forwards to
// free templates, where the value category of the Result decides between copying and moving.
// TN_TRY unwraps a value or returns the error early, which a Result-returning caller accepts
// through the same wrapper.
template <class E>
class Unexpected {
  public:
    constexpr explicit Unexpected(E e) : error_(std::move(e)) {}
    constexpr E& error() & noexcept { return error_; }
    constexpr const E& error() const& noexcept { return error_; }
    constexpr E&& error() && noexcept { return std::move(error_); }

  private:
    E error_;
};

// Decay makes the wrapper own its error: an lvalue is copied, an rvalue moved, and an array
// becomes a pointer. So unexpected("bad") gives Unexpected<const char*>, from which a Result<int,
// std::string> then builds its string.
template <class E>
constexpr Unexpected<std::decay_t<E>> unexpected(E&& e) {
    return Unexpected<std::decay_t<E>>(std::forward<E>(e));
}

// Tag for building a Result's error in place: Result<T, E>(unexpect, args...).
struct unexpect_t {
    // The explicit default constructor keeps a bare {} from converting to the tag, so an empty
    // brace argument cannot select the error constructor by accident.
    explicit unexpect_t() = default;
};
inline constexpr unexpect_t unexpect{};

// Declared ahead of its definition because is_result below has to name Result<T, E> in its
// specialization.
template <class T, class E>
class Result;

namespace result_detail {

// Strips reference and const first, since the helpers below deduce R as a reference such as const
// Result<T, E>& when they are given an lvalue, and a reference type has no members.
template <class R>
using value_t = typename std::remove_cvref_t<R>::value_type;
template <class R>
using error_t = typename std::remove_cvref_t<R>::error_type;

// False for every type except a Result itself. It does not strip references, so callers pass a
// type that has already been through remove_cvref_t.
template <class R>
inline constexpr bool is_result = false;
template <class T, class E>
inline constexpr bool is_result<Result<T, E>> = true;

// Ends `old` and begins `next` in the same union. If building `next` throws,
// `old` is still there: the new object is built aside first, or the old one
// is kept aside and put back.
template <class New, class Old, class... Args>
void reinit(New& next, Old& old, Args&&... args) {
    // Building New cannot throw here, so ending the old object first is harmless: there is no
    // point at which the union could be left empty.
    if constexpr (std::is_nothrow_constructible_v<New, Args...>) {
        std::destroy_at(std::addressof(old));
        std::construct_at(std::addressof(next), std::forward<Args>(args)...);
    } else if constexpr (std::is_nothrow_move_constructible_v<New>) {
        // The step that may throw runs while old is still alive. Once built exists, only a
        // non-throwing move remains after the destroy.
        New built(std::forward<Args>(args)...);
        std::destroy_at(std::addressof(old));
        std::construct_at(std::addressof(next), std::move(built));
    } else {
        // Reached only when New can throw both when built and when moved, so the way back depends
        // on Old. The assignment operators guarantee this through one_side_moves_safely; any other
        // caller must meet it too.
        static_assert(std::is_nothrow_move_constructible_v<Old>,
                      "reinit: one side must move without throwing");
        // Old is moved aside before its storage is reused. The argument pack must not refer to
        // old, which by the time New is built has been moved from and destroyed.
        Old kept(std::move(old));
        std::destroy_at(std::addressof(old));
        try {
            std::construct_at(std::addressof(next), std::forward<Args>(args)...);
        } catch (...) {
            // Restores the old side before rethrowing. The callers change has_value_ only after
            // reinit returns, so the flag still names the member that is alive.
            std::construct_at(std::addressof(old), std::move(kept));
            throw;
        }
    }
}

// f called with r's value, or with nothing when the value type is void.
template <class F, class R>
constexpr decltype(auto) call_on_value(F&& f, R&& r) {
    // Needs if constexpr, not a plain if: for a void value type the other branch would pass a void
    // expression as an argument and fail to compile. The decltype(auto) return keeps a reference
    // that f returns.
    if constexpr (std::is_void_v<value_t<R>>)
        return std::forward<F>(f)();
    else
        return std::forward<F>(f)(*std::forward<R>(r));
}
template <class F, class R>
using value_call_t = decltype(call_on_value(std::declval<F>(), std::declval<R>()));
template <class F, class R>
using error_call_t = decltype(std::declval<F>()(std::declval<R>().error()));

// A Result holding r's value (nothing, for void) under another error type.
template <class Next, class R>
constexpr Next with_value_of(R&& r) {
    // The error type changes but the value does not, so the value is forwarded straight into the
    // new Result. Callers must have checked has_value() first; on an error the dereference panics.
    if constexpr (std::is_void_v<value_t<R>>)
        return Next();
    else
        return Next(std::in_place, *std::forward<R>(r));
}

// The monadic operations, shared by Result<T, E> and Result<void, E>; R is
// the Result with its value category, so that the && forms move.
template <class R, class F>
constexpr auto and_then(R&& r, F&& f) {
    using Next = std::remove_cvref_t<value_call_t<F, R>>;
    // The next step must itself be able to fail. A function returning a plain value belongs in
    // transform, which does the wrapping.
    static_assert(is_result<Next>, "and_then: f must return a tn::Result");
    static_assert(std::is_same_v<typename Next::error_type, error_t<R>>,
                  "and_then: f must keep the error type");
    // On an error f is never called, and the error is copied or moved into the new Result
    // according to the category of r.
    if (!r.has_value()) return Next(unexpect, std::forward<R>(r).error());
    return call_on_value(std::forward<F>(f), std::forward<R>(r));
}

// Wraps whatever f returns, even another Result: an f returning Result<int, E> gives
// Result<Result<int, E>, E>, where and_then would give the inner one. f must return an object or
// void, because a reference cannot be a union member.
template <class R, class F>
constexpr auto transform(R&& r, F&& f) {
    using U = std::remove_cv_t<value_call_t<F, R>>;
    using Next = Result<U, error_t<R>>;
    if (!r.has_value()) return Next(unexpect, std::forward<R>(r).error());
    if constexpr (std::is_void_v<U>) {
        // f is still called for its effects; only then is the empty success built.
        call_on_value(std::forward<F>(f), std::forward<R>(r));
        return Next();
    } else {
        // The in_place tag sends the result directly to the value's constructor, so the
        // value-argument filter of the converting constructor plays no part, even when U is itself
        // a Result.
        return Next(std::in_place, call_on_value(std::forward<F>(f), std::forward<R>(r)));
    }
}

// The mirror of and_then: f sees only errors and may recover with a value or answer with another
// error type. The value type has to stay the same, because on success the value passes through
// without f being called.
template <class R, class F>
constexpr auto or_else(R&& r, F&& f) {
    using Next = std::remove_cvref_t<error_call_t<F, R>>;
    static_assert(is_result<Next>, "or_else: f must return a tn::Result");
    static_assert(std::is_same_v<typename Next::value_type, value_t<R>>,
                  "or_else: f must keep the value type");
    if (!r.has_value()) return std::forward<F>(f)(std::forward<R>(r).error());
    return with_value_of<Next>(std::forward<R>(r));
}

// Replaces the error by f's plain return value. Unlike or_else it cannot turn a failure into a
// success.
template <class R, class F>
constexpr auto transform_error(R&& r, F&& f) {
    using Next = Result<value_t<R>, std::remove_cv_t<error_call_t<F, R>>>;
    if (!r.has_value()) return Next(unexpect, std::forward<F>(f)(std::forward<R>(r).error()));
    return with_value_of<Next>(std::forward<R>(r));
}

// The monadic operations of both Results, written once: each hands the value
// (nothing, for void) or the error to f, and the && forms move it.
template <class Self>
class Operations {
  public:
    // clang-format off
    template <class F> auto and_then(F&& f) &       { return result_detail::and_then(self(), std::forward<F>(f)); }
    template <class F> auto and_then(F&& f) const&  { return result_detail::and_then(self(), std::forward<F>(f)); }
    // self() yields an lvalue even when the object is a temporary, so std::move is needed to
    // restore the category and let f take the value by move.
    template <class F> auto and_then(F&& f) &&      { return result_detail::and_then(std::move(self()), std::forward<F>(f)); }
    // A const rvalue matches the const& accessors of Result, so f receives a const reference and
    // nothing is moved out.
    template <class F> auto and_then(F&& f) const&& { return result_detail::and_then(std::move(self()), std::forward<F>(f)); }
    template <class F> auto transform(F&& f) &       { return result_detail::transform(self(), std::forward<F>(f)); }
    template <class F> auto transform(F&& f) const&  { return result_detail::transform(self(), std::forward<F>(f)); }
    template <class F> auto transform(F&& f) &&      { return result_detail::transform(std::move(self()), std::forward<F>(f)); }
    template <class F> auto transform(F&& f) const&& { return result_detail::transform(std::move(self()), std::forward<F>(f)); }
    template <class F> auto or_else(F&& f) &       { return result_detail::or_else(self(), std::forward<F>(f)); }
    template <class F> auto or_else(F&& f) const&  { return result_detail::or_else(self(), std::forward<F>(f)); }
    template <class F> auto or_else(F&& f) &&      { return result_detail::or_else(std::move(self()), std::forward<F>(f)); }
    template <class F> auto or_else(F&& f) const&& { return result_detail::or_else(std::move(self()), std::forward<F>(f)); }
    template <class F> auto transform_error(F&& f) &       { return result_detail::transform_error(self(), std::forward<F>(f)); }
    template <class F> auto transform_error(F&& f) const&  { return result_detail::transform_error(self(), std::forward<F>(f)); }
    template <class F> auto transform_error(F&& f) &&      { return result_detail::transform_error(std::move(self()), std::forward<F>(f)); }
    template <class F> auto transform_error(F&& f) const&& { return result_detail::transform_error(std::move(self()), std::forward<F>(f)); }
    // clang-format on

  private:
    // The cast is valid only because each Result derives from Operations of itself; Self must
    // always be the deriving class.
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
};

}  // namespace result_detail

template <class T, class E>
class [[nodiscard]] Result : public result_detail::Operations<Result<T, E>> {
    // Keeps the converting constructor from capturing what other constructors handle: a Result to
    // copy or move, a wrapped error, or a tag. Without it, a T constructible from anything, such
    // as std::any, would swallow those arguments as values.
    template <class U>
    static constexpr bool is_value_argument =
        !std::is_same_v<std::remove_cvref_t<U>, Result> &&
        !std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
        !std::is_same_v<std::remove_cvref_t<U>, unexpect_t> && std::is_constructible_v<T, U&&>;
    // These flags gate the special members through requires clauses, so type traits report the
    // truth about a Result. With a std::unique_ptr as T, for example, it can be moved but not
    // copied.
    static constexpr bool copyable = std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>;
    static constexpr bool movable = std::is_move_constructible_v<T> && std::is_move_constructible_v<E>;
    // Feeds the noexcept of the move constructor, which lets containers such as std::vector move
    // Results when they grow instead of copying them.
    static constexpr bool nothrow_move =
        std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>;
    static constexpr bool nothrow_move_assign =
        nothrow_move && std::is_nothrow_move_assignable_v<T> && std::is_nothrow_move_assignable_v<E>;
    // Assignment across sides keeps the old state on a throw only if one side moves without throwing.
    static constexpr bool one_side_moves_safely =
        std::is_nothrow_move_constructible_v<T> || std::is_nothrow_move_constructible_v<E>;
    static constexpr bool copy_assignable =
        copyable && std::is_copy_assignable_v<T> && std::is_copy_assignable_v<E> && one_side_moves_safely;
    static constexpr bool move_assignable =
        movable && std::is_move_assignable_v<T> && std::is_move_assignable_v<E> && one_side_moves_safely;

  public:
    using value_type = T;
    using error_type = E;

    // Construction
    constexpr Result() requires std::is_default_constructible_v<T> : has_value_(true) {
        // The flag is set before the member is built, which does no harm on a throw: the
        // destructor does not run for an object whose constructor failed.
        std::construct_at(std::addressof(value_));
    }
    // Implicit on purpose of use: a function returning Result<int, E> can simply write return 5.
    template <class U = T>
    requires is_value_argument<U>
    constexpr Result(U&& v) : has_value_(true) {
        std::construct_at(std::addressof(value_), std::forward<U>(v));
    }
    // Builds T in place from any number of arguments, with no temporary: Result<std::string,
    // E>(std::in_place, 3, 'a') holds "aaa".
    template <class... Args>
    constexpr explicit Result(std::in_place_t, Args&&... args) : has_value_(true) {
        std::construct_at(std::addressof(value_), std::forward<Args>(args)...);
    }
    template <class... Args>
    constexpr explicit Result(unexpect_t, Args&&... args) : has_value_(false) {
        std::construct_at(std::addressof(error_), std::forward<Args>(args)...);
    }
    // Implicit, so that returning unexpected(e) works. G may differ from E as long as E can be
    // constructed from it.
    template <class G>
    constexpr Result(const Unexpected<G>& u) : Result(unexpect, u.error()) {}
    template <class G>
    constexpr Result(Unexpected<G>&& u) : Result(unexpect, std::move(u).error()) {}

    Result(const Result& o) requires copyable : has_value_(o.has_value_) {
        if (has_value_)
            std::construct_at(std::addressof(value_), o.value_);
        else
            std::construct_at(std::addressof(error_), o.error_);
    }
    // The source keeps its flag and a moved-from member, so a moved-from Result still reports the
    // same side and its destructor still has an object to end.
    Result(Result&& o) noexcept(nothrow_move) requires movable : has_value_(o.has_value_) {
        if (has_value_)
            std::construct_at(std::addressof(value_), std::move(o.value_));
        else
            std::construct_at(std::addressof(error_), std::move(o.error_));
    }
    ~Result() {
        if (has_value_)
            std::destroy_at(std::addressof(value_));
        else
            std::destroy_at(std::addressof(error_));
    }

    // Assignment: if a copy or move throws, *this keeps what it held.
    Result& operator=(const Result& o) requires copy_assignable {
        // Equal sides assign directly and different sides go through reinit: holding 5 and
        // receiving an error takes the second branch, which ends the value and begins the error.
        // Self-assignment always finds equal sides, so reinit never destroys its own source.
        if (has_value_ && o.has_value_)
            value_ = o.value_;
        else if (has_value_)
            result_detail::reinit(error_, value_, o.error_);
        else if (o.has_value_)
            result_detail::reinit(value_, error_, o.value_);
        else
            error_ = o.error_;
        // Must stay last. If a branch above throws, the flag is untouched and the destructor still
        // ends the right member.
        has_value_ = o.has_value_;
        return *this;
    }
    Result& operator=(Result&& o) noexcept(nothrow_move_assign) requires move_assignable {
        if (has_value_ && o.has_value_)
            value_ = std::move(o.value_);
        else if (has_value_)
            result_detail::reinit(error_, value_, std::move(o.error_));
        else if (o.has_value_)
            result_detail::reinit(value_, error_, std::move(o.value_));
        else
            error_ = std::move(o.error_);
        has_value_ = o.has_value_;
        return *this;
    }

    // Observers: reading the side that is not there is a fatal stop
    constexpr bool has_value() const noexcept { return has_value_; }
    // Tells success, not the value: a Result<bool, E> holding false converts to true. Read the
    // held bool with *r.
    constexpr explicit operator bool() const noexcept { return has_value_; }

    // The comma runs the check first, so an error throws Panic before a reference to the inactive
    // member is formed.
    T& value() & { return check_value(), value_; }
    const T& value() const& { return check_value(), value_; }
    // Returns a reference into the Result, not a new object. Binding auto&& to f().value() leaves
    // it dangling once the temporary ends; take the value by copy or move instead.
    T&& value() && { return check_value(), std::move(value_); }
    // Checked like value(), whereas dereferencing a std::expected that holds an error is undefined
    // behaviour.
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return check_error(), error_; }
    const E& error() const& { return check_error(), error_; }
    E&& error() && { return check_error(), std::move(error_); }

    // Does not panic on an error. The fallback argument is evaluated by the caller even when it
    // goes unused, so an expensive one is better computed in or_else.
    template <class U = std::remove_cv_t<T>>
    T value_or(U&& fallback) const& {
        return has_value_ ? value_ : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U = std::remove_cv_t<T>>
    T value_or(U&& fallback) && {
        return has_value_ ? std::move(value_) : static_cast<T>(std::forward<U>(fallback));
    }
    // The mirror of value_or: a success yields the fallback, an error yields a copy of itself.
    template <class G = E>
    E error_or(G&& fallback) const& {
        return has_value_ ? static_cast<E>(std::forward<G>(fallback)) : error_;
    }
    template <class G = E>
    E error_or(G&& fallback) && {
        return has_value_ ? static_cast<E>(std::forward<G>(fallback)) : std::move(error_);
    }

  private:
    void check_value() const {
        if (!has_value_) throw Panic("Result: value() of an error");
    }
    void check_error() const {
        if (has_value_) throw Panic("Result: error() of a value");
    }

    // The only record of which union member is alive. Every change of side has to end one member,
    // begin the other and then update this flag.
    bool has_value_;
    // An anonymous union neither constructs nor destroys members with non-trivial types, hence the
    // explicit construct_at and destroy_at calls throughout the class.
    union {
        T value_;
        E error_;
    };
};

// Result<void, E>: success carries nothing.
template <class E>
class [[nodiscard]] Result<void, E> : public result_detail::Operations<Result<void, E>> {
    static constexpr bool movable = std::is_move_constructible_v<E>;
    // No rule about one side moving safely is needed here: going from success to error destroys
    // nothing first, so a throw has nothing to restore.
    static constexpr bool copy_assignable = std::is_copy_constructible_v<E> && std::is_copy_assignable_v<E>;
    static constexpr bool move_assignable = movable && std::is_move_assignable_v<E>;
    static constexpr bool nothrow_move_assign =
        std::is_nothrow_move_constructible_v<E> && std::is_nothrow_move_assignable_v<E>;

  public:
    using value_type = void;
    using error_type = E;

    // Construction
    constexpr Result() noexcept {}
    constexpr explicit Result(std::in_place_t) noexcept {}
    template <class... Args>
    constexpr explicit Result(unexpect_t, Args&&... args) : has_value_(false) {
        std::construct_at(std::addressof(error_), std::forward<Args>(args)...);
    }
    template <class G>
    constexpr Result(const Unexpected<G>& u) : Result(unexpect, u.error()) {}
    template <class G>
    constexpr Result(Unexpected<G>&& u) : Result(unexpect, std::move(u).error()) {}

    Result(const Result& o) requires std::is_copy_constructible_v<E> : has_value_(o.has_value_) {
        if (!has_value_) std::construct_at(std::addressof(error_), o.error_);
    }
    Result(Result&& o) noexcept(std::is_nothrow_move_constructible_v<E>) requires movable
        : has_value_(o.has_value_) {
        if (!has_value_) std::construct_at(std::addressof(error_), std::move(o.error_));
    }
    ~Result() {
        if (!has_value_) std::destroy_at(std::addressof(error_));
    }

    // Assignment: the error is built before the flag changes, so a throw leaves the success in place.
    Result& operator=(const Result& o) requires copy_assignable {
        // Four cases, of which success onto success matches no branch and does nothing. In the
        // first, storage that holds no object gains an error; in the second, the error is ended
        // and nothing replaces it.
        if (has_value_ && !o.has_value_)
            std::construct_at(std::addressof(error_), o.error_);
        else if (!has_value_ && o.has_value_)
            std::destroy_at(std::addressof(error_));
        else if (!has_value_)
            error_ = o.error_;
        has_value_ = o.has_value_;
        return *this;
    }
    Result& operator=(Result&& o) noexcept(nothrow_move_assign) requires move_assignable {
        if (has_value_ && !o.has_value_)
            std::construct_at(std::addressof(error_), std::move(o.error_));
        else if (!has_value_ && o.has_value_)
            std::destroy_at(std::addressof(error_));
        else if (!has_value_)
            error_ = std::move(o.error_);
        has_value_ = o.has_value_;
        return *this;
    }

    // Observers
    constexpr bool has_value() const noexcept { return has_value_; }
    constexpr explicit operator bool() const noexcept { return has_value_; }
    // Returns nothing but still panics on an error, so it serves as an assertion of success.
    void value() const {
        if (!has_value_) throw Panic("Result: value() of an error");
    }
    // Checks nothing, unlike the operator of the general template: on an error it returns
    // silently, so use value() where a failure must stop.
    void operator*() const noexcept {}

    E& error() & { return check_error(), error_; }
    const E& error() const& { return check_error(), error_; }
    E&& error() && { return check_error(), std::move(error_); }

    template <class G = E>
    E error_or(G&& fallback) const& {
        return has_value_ ? static_cast<E>(std::forward<G>(fallback)) : error_;
    }
    template <class G = E>
    E error_or(G&& fallback) && {
        return has_value_ ? static_cast<E>(std::forward<G>(fallback)) : std::move(error_);
    }

  private:
    void check_error() const {
        if (has_value_) throw Panic("Result: error() of a value");
    }

    // Starts as true, which is why the success constructors can have empty bodies.
    bool has_value_ = true;
    // Holds an object only while has_value_ is false; after a success there is nothing to destroy.
    union {
        E error_;
    };
};

}  // namespace tn

// The one way to pass an error up unchanged. TN_TRY(auto x, f()); binds f()'s value to x and
// TN_TRY(g()); only checks; on an error both return tn::unexpected(error) from the enclosing
// function. A comma at the top level of the expression (a template argument list) needs parentheses.
// Only has_value() is asked, so a ValueExpr, which has no truth of its own, binds too.
#define TN_TRY(...) TN_TRY_PICK(__VA_ARGS__, TN_TRY_BIND, TN_TRY_CHECK, unused)(__VA_ARGS__)

// TN_TRY's parts; call TN_TRY itself.
#define TN_TRY_PICK(first, second, chosen, ...) chosen
#define TN_TRY_JOIN(a, b) a##b
#define TN_TRY_NAME(line) TN_TRY_JOIN(tn_try_result_, line)
// Chosen for two arguments, which push this name into the third place that TN_TRY_PICK returns. It
// expands to several statements so that decl stays visible afterwards: it needs a braced scope,
// and two on one line of the same scope would clash. The auto&& keeps a temporary Result alive to
// the end of that scope, and the forwards move from a temporary but copy from an lvalue.
#define TN_TRY_BIND(decl, expr)                                                            \
    auto&& TN_TRY_NAME(__LINE__) = (expr);                                                 \
    if (!TN_TRY_NAME(__LINE__).has_value())                                                \
        return ::tn::unexpected(                                                           \
            std::forward<decltype(TN_TRY_NAME(__LINE__))>(TN_TRY_NAME(__LINE__)).error()); \
    decl = *std::forward<decltype(TN_TRY_NAME(__LINE__))>(TN_TRY_NAME(__LINE__))
// Chosen for one argument. The do-while makes it a single statement that fits under an unbraced
// if, and the variable lives only inside, so it needs no line number in its name. A value, if
// there is one, is dropped.
#define TN_TRY_CHECK(expr)                                                                           \
    do {                                                                                             \
        if (auto&& tn_try_checked = (expr); !tn_try_checked.has_value())                             \
            return ::tn::unexpected(std::forward<decltype(tn_try_checked)>(tn_try_checked).error()); \
    } while (false)
