// tn::Result<T, E>: a value or an error, with the interface of std::expected
// (libstdc++ 12's <expected> does not compile under clang 14). When the
// toolchain allows, this becomes an alias of std::expected.
#pragma once
#include <new>
#include <type_traits>
#include <utility>

#include "tn/panic.hpp"

namespace tn {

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

template <class E>
constexpr Unexpected<std::decay_t<E>> unexpected(E&& e) {
    return Unexpected<std::decay_t<E>>(std::forward<E>(e));
}

template <class T, class E>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    constexpr Result() requires std::is_default_constructible_v<T> : has_value_(true) { new (&value_) T(); }
    template <class U = T>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Result> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>> && std::is_constructible_v<T, U &&>)
    constexpr Result(U&& v) : has_value_(true) {
        new (&value_) T(std::forward<U>(v));
    }
    template <class G>
    constexpr Result(const Unexpected<G>& u) : has_value_(false) {
        new (&error_) E(u.error());
    }
    template <class G>
    constexpr Result(Unexpected<G>&& u) : has_value_(false) {
        new (&error_) E(std::move(u.error()));
    }
    Result(const Result& o) : has_value_(o.has_value_) {
        if (has_value_)
            new (&value_) T(o.value_);
        else
            new (&error_) E(o.error_);
    }
    Result(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>)
        : has_value_(o.has_value_) {
        if (has_value_)
            new (&value_) T(std::move(o.value_));
        else
            new (&error_) E(std::move(o.error_));
    }
    Result& operator=(const Result& o) {
        if (this != &o) {
            destroy();
            new (this) Result(o);
        }
        return *this;
    }
    Result& operator=(Result&& o) noexcept {
        if (this != &o) {
            destroy();
            new (this) Result(std::move(o));
        }
        return *this;
    }
    ~Result() { destroy(); }

    constexpr bool has_value() const noexcept { return has_value_; }
    constexpr explicit operator bool() const noexcept { return has_value_; }

    T& value() & { return check_value(), value_; }
    const T& value() const& { return check_value(), value_; }
    T&& value() && { return check_value(), std::move(value_); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return check_error(), error_; }
    const E& error() const& { return check_error(), error_; }
    E&& error() && { return check_error(), std::move(error_); }

    template <class U>
    T value_or(U&& fallback) const& {
        return has_value_ ? value_ : static_cast<T>(std::forward<U>(fallback));
    }

private:
    void destroy() {
        if (has_value_)
            value_.~T();
        else
            error_.~E();
    }
    void check_value() const {
        if (!has_value_) throw Panic("Result: value() of an error");
    }
    void check_error() const {
        if (has_value_) throw Panic("Result: error() of a value");
    }

    bool has_value_;
    union {
        T value_;
        E error_;
    };
};

// Result<void, E>: success carries nothing.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    constexpr Result() = default;
    template <class G>
    constexpr Result(const Unexpected<G>& u) : has_error_(true), error_(u.error()) {}
    template <class G>
    constexpr Result(Unexpected<G>&& u) : has_error_(true), error_(std::move(u.error())) {}

    constexpr bool has_value() const noexcept { return !has_error_; }
    constexpr explicit operator bool() const noexcept { return !has_error_; }
    void value() const {
        if (has_error_) throw Panic("Result: value() of an error");
    }
    E& error() & { return check_error(), error_; }
    const E& error() const& { return check_error(), error_; }
    E&& error() && { return check_error(), std::move(error_); }

private:
    void check_error() const {
        if (!has_error_) throw Panic("Result: error() of a value");
    }
    bool has_error_ = false;
    E error_{};
};

}  // namespace tn
