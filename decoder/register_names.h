// Operand text for file registers and register bits: the 18FXX2 special
// function registers of the access bank and the bits of STATUS and the
// interrupt-control registers by name, everything else as a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace p18dis {

// File-register operand of a one-word instruction: bit 8 of `word` is the
// access bit, bits 7..0 the file address.
std::string RegisterName(std::uint32_t word);
char* WriteRegisterName(char* out, std::uint32_t word);

// A full 12-bit data address, as each word of MOVFF carries it.
std::string LongRegisterName(std::uint32_t address);
char* WriteLongRegisterName(char* out, std::uint32_t address);

// Bit operand of a bit instruction: bits 8..0 select the register as for
// RegisterName, bits 11..9 give the bit number.
std::string BitName(std::uint32_t word);
char* WriteBitName(char* out, std::uint32_t word);

// A special function register without a name, as the listing writes it: "SFR F85h".
char* WriteUnnamedRegister(char* out, std::uint32_t dataAddress);

// The names of the tables by data address, for those who write unnamed
// registers and bits their own way: nothing for a register without a name
// of its own, nor for a bit written as its digit.
std::optional<std::string_view> NamedRegister(std::uint32_t dataAddress);
std::optional<std::string_view> NamedBit(std::uint32_t dataAddress, std::uint32_t bit);

}  // namespace p18dis
