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

// A full 12-bit data address, as each word of MOVFF carries it.
std::string LongRegisterName(std::uint32_t address);
char* WriteLongRegisterName(char* out, std::uint32_t address);

// Bit operand of a bit instruction: bits 8..0 select the register as for
// RegisterName, bits 11..9 give the bit number.
std::string BitName(std::uint32_t word);

// What the names of the tables stand for, for an assembler to be told: the
// data address of a register name, the number of a bit name. Nothing for
// any other text, the placeholders of unnamed registers among them.
std::optional<std::uint32_t> RegisterAddress(std::string_view name);
std::optional<std::uint32_t> BitNumber(std::string_view name);

}  // namespace p18dis
