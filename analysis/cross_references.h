// Where a program uses an address: the instructions that call, jump or
// branch to code, load an address or hold it in a table, and those that
// read or write a register or a RAM location.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/program.h"

namespace p18dis {

enum class UseKind : std::uint8_t { Calls, JumpsTo, BranchesTo, LoadsAddress, HoldsAddress, Reads, Writes };

// "calls": what a use does, as a list of them says it.
std::string_view UseText(UseKind kind);

struct Use {
  ByteAddress at;  // the item that uses it
  UseKind kind;
  // Where code stands that uses it: the last label at or before it in its
  // run, as notes name a referrer (C_0020, C_0020+4).
  std::optional<WordAddress> routine = std::nullopt;

  auto operator<=>(const Use&) const = default;
};

// The uses of program memory at `target`, in address order: instructions,
// tables of addresses, and the entries of the interrupt vector table.
std::vector<Use> UsesOfProgramAddress(const Program& program, ByteAddress target);

// The uses of data address `address`, a register or RAM, where the bank is certain; in address order.
std::vector<Use> UsesOfDataAddress(const Program& program, std::uint32_t address);

// The data addresses item `item` names, in the order of its operands: its
// file operand where the bank is certain, MOVFF's two, the one LFSR loads.
std::vector<std::uint32_t> DataAddressesOf(const Program& program, std::size_t item);

}  // namespace p18dis
