// What straight-line code loads as constants into the registers of the
// program counter, the top of the stack and the table pointer, and what it
// stores as addresses: MOVLW k, then MOVWF into PCLATU and PCLATH before a
// write to PCL, into TOSU, TOSH and TOSL after a PUSH, into TBLPTRU,
// TBLPTRH and TBLPTRL (a table's base, perhaps plus an index, before a
// table read), and into two bytes of RAM in a row or onto a software stack
// (a pointer, as compilers pass the address of a string). Compilers call
// through pointers and find their tables so.
#pragma once

#include <cstdint>
#include <vector>

#include "model/program.h"
#include "model/word_set.h"

namespace p18dis {

// PCL: a write to it jumps, as ADDWF PCL,F does into a table that follows.
inline constexpr std::uint32_t kPcl = 0xFF9;
// On every PIC18 the access bank reaches PCL, the table pointer and the top
// of the stack from file address 60h on.
inline constexpr std::uint32_t kSmallestAccessSplit = 0x60;

// An address the code loads or stores, with the instructions that load its bytes.
struct LoadedAddress {
  ByteAddress address;
  std::vector<AddressLoad> loads;
  bool indexed = false;  // an index the code does not know was added to a byte
};

struct ConstantLoads {
  std::vector<WordAddress> codeTargets;  // where the program jumps or calls to
  std::vector<LoadedAddress> tables;     // what a table pointer is loaded with before a read
  std::vector<LoadedAddress> pointers;   // what is stored as an address, two bytes or three
};

// Reads the code items, in address order; straight-line code ends at a
// word of `targets` (something branches there), at a gap and after any
// instruction that does not simply fall through.
ConstantLoads ReadConstantLoads(const std::vector<ProgramItem>& items, const WordSet& targets);

}  // namespace p18dis
