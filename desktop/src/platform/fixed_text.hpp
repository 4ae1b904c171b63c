// Text built in a fixed buffer without allocating: what the native crash
// handler formats its report and log line with. Text past the capacity is cut.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torven {

template <std::size_t Capacity>
class FixedText {
  public:
    FixedText& add(std::string_view text) {
        for (char c : text) {
            if (length_ + 1 >= Capacity) break;
            chars_[length_++] = c;
        }
        chars_[length_] = '\0';
        return *this;
    }
    // Lower-case hexadecimal without leading zeros, or upper-case padded to width digits.
    FixedText& add_hex(std::uint64_t value, bool upper = false, int width = 1) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char reversed[16];
        int count = 0;
        do {
            reversed[count++] = digits[value & 0xF];
            value >>= 4;
        } while (value != 0);
        while (count < width && count < 16) reversed[count++] = '0';
        char forward[16];
        for (int i = 0; i < count; ++i) forward[i] = reversed[count - 1 - i];
        return add(std::string_view(forward, static_cast<std::size_t>(count)));
    }
    // Zero-padded to width digits.
    FixedText& add_decimal(std::uint64_t value, int width = 1) {
        char reversed[20];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count < width && count < 20) reversed[count++] = '0';
        char forward[20];
        for (int i = 0; i < count; ++i) forward[i] = reversed[count - 1 - i];
        return add(std::string_view(forward, static_cast<std::size_t>(count)));
    }
    // True once some text did not fit.
    bool is_cut() const { return is_cut_; }
    void clear() {
        length_ = 0;
        is_cut_ = false;
        chars_[0] = '\0';
    }
    std::string_view view() const { return {chars_, length_}; }
    const char* c_str() const { return chars_; }

  private:
    char chars_[Capacity] = {};
    std::size_t length_ = 0;
    bool is_cut_ = false;
};

}  // namespace torven
