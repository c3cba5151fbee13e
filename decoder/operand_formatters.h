// Formatters for the operands of PIC18 instructions. Each returns a fresh
// text and accepts every input value; those the listing's hot path needs
// also come as writers (see text_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace p18dis {

// ",F" when bit 9 (the destination bit d) is set, else ",W".
std::string DestinationSuffix(std::uint32_t word);

// ",BANKED" when bit 8 (the access bit a) is set, else ",A".
std::string AccessSuffix(std::uint32_t word);

// "FAST" when `value & mask` is non-zero, else empty.
std::string FastText(std::uint32_t value, std::uint32_t mask);

// The low byte as H'..' followed by two tabs and its decimal value as a comment.
std::string LiteralText(std::uint32_t word);

// The 20-bit word address GOTO and CALL jump to: bits 11..0 of the second
// word above the low byte of the first; and its text, without "L_".
std::uint32_t LongJumpTarget(std::uint32_t secondWord, std::uint32_t firstWord);
char* WriteLongJumpTarget(char* out, std::uint32_t secondWord, std::uint32_t firstWord);

// "FSRn,H'kkk'" of LFSR: register from bits 5..4 of the first word, the 12-bit
// literal from bits 3..0 of the first word above the low byte of the second.
char* WriteLfsrOperands(char* out, std::uint32_t firstWord, std::uint32_t secondWord);

// A word that is no instruction, as a data directive with its two bytes in
// memory order (low byte first) and a comment that ends with the word itself.
char* WriteRawWordText(char* out, std::uint32_t word, std::string_view comment);
// How long that text is apart from the comment.
inline constexpr std::size_t kRawWordTextWithoutComment = std::string_view("db\tH'00',H'00'\t0000").size();

// The signed offset from the next word that the low `bits` bits of a
// relative branch hold: 8 for the conditional branches, 11 for BRA and RCALL.
inline std::int32_t BranchOffset(std::uint32_t word, unsigned bits) {
  const std::uint32_t field = word & ((1u << bits) - 1);
  const std::uint32_t sign = 1u << (bits - 1);
  return static_cast<std::int32_t>(field ^ sign) - static_cast<std::int32_t>(sign);
}

// The label of a relative branch at `currentAddress` with `offset`.
char* WriteBranchTarget(char* out, std::int32_t currentAddress, std::int32_t offset);

}  // namespace p18dis
