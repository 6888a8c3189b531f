/*
 * Turns numbers and texts into a byte string and back. The bytes carry no field names or types, so
 * a reader must ask for the same fields in the same order as they were written. The writer appends
 * to one string, which it gives up at the end; the reader walks a view of bytes that must outlive
 * it. Since a failure sticks, a caller can read a run of fields and test for success once
 * afterwards.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Binary fields as the program's own files keep them (the start-up index, the kept catalogue
// notes): numbers little-endian, every text a 32-bit count of UTF-16 units followed by the units.

class BinaryWriter {
public:
    void Reserve(std::size_t bytes) { out_.reserve(bytes); }
    std::size_t Size() const { return out_.size(); }
    void Bytes(std::string_view bytes) { out_.append(bytes); }
    // Writes value over the 32 bits at offset, written before.
    void U32At(std::size_t offset, std::uint32_t value) {
        // Overwrites in place and does not grow the string, so offset + 4 must not exceed Size().
        // The value 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out_[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void U32(std::uint32_t value) { Little(value, 4); }
    void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void I64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
    void Text(const std::u16string& text) {
        // The count is in units, not bytes: "ab" becomes 02 00 00 00, then 61 00 62 00.
        U32(static_cast<std::uint32_t>(text.size()));
        if constexpr (std::endian::native == std::endian::little) {
            out_.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        } else {
            for (char16_t unit : text) Little(unit, 2);
        }
    }
    std::string Take() { return std::move(out_); }

private:
    // bytes may be at most 8, the room in the local array.
    void Little(std::uint64_t value, int bytes) {
        char little[8];
        for (int i = 0; i < bytes; ++i) little[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        out_.append(little, static_cast<std::size_t>(bytes));
    }
    std::string out_;
};

// Reads the same back; every read past the end fails, and a failed reader stays failed.
class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : rest_(bytes) {}
    bool Ok() const { return ok_; }
    // Not a sign of success: on empty input a U32 fails and this is still true, so Ok must be
    // asked too.
    bool AtEnd() const { return rest_.empty(); }
    std::size_t Left() const { return rest_.size(); }
    bool Expect(std::string_view bytes) {
        // Take comes first because it checks the length and sets last_, which memcmp then reads.
        if (!Take(bytes.size()) || std::memcmp(last_, bytes.data(), bytes.size()) != 0) ok_ = false;
        return ok_;
    }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4))); }
    std::int64_t I64() { return static_cast<std::int64_t>(Little(8)); }
    std::u16string Text() {
        const std::uint32_t units = U32();
        // The length is checked before the string is allocated, so a damaged count of 0xFFFFFFFF
        // in a short file fails without claiming memory. If reading the count itself failed, units
        // is 0 and Take still refuses.
        if (!Take(std::size_t{units} * 2)) return {};
        std::u16string text(units, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(text.data(), last_, std::size_t{units} * 2);  // thousands of texts
        } else {
            for (std::size_t i = 0; i < units; ++i)
                text[i] = static_cast<char16_t>(static_cast<unsigned char>(last_[2 * i]) |
                                                static_cast<unsigned char>(last_[2 * i + 1]) << 8);
        }
        return text;
    }

private:
    bool Take(std::size_t size) {
        if (!ok_ || size > rest_.size()) {
            ok_ = false;
            return false;
        }
        last_ = rest_.data();
        rest_.remove_prefix(size);
        return true;
    }
    std::uint64_t Little(int bytes) {
        // A failed read gives 0, just like a stored zero; only Ok tells them apart.
        if (!Take(static_cast<std::size_t>(bytes))) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(last_[i])) << (8 * i);
        return value;
    }
    std::string_view rest_;
    const char* last_ = nullptr;
    bool ok_ = true;
};
