// What the reader of a program has learnt about it and keeps beside the
// firmware: names of addresses, comments on them, and ranges marked as code
// or data where the analysis took them otherwise. The analysis takes them
// as facts; the source form writes the names and comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/address.h"

namespace p18dis {

// The longest name a note gives: the lines that use names have room for
// them at this length.
inline constexpr std::size_t kMostNameLength = 32;

// A note's line in the notes file, for messages; 0 for one not read from a file.
using NoteLine = std::size_t;

struct NameNote {
  ByteAddress at;
  std::string name;
  NoteLine line = 0;
};

// A name of a data address, RAM or a register the part does not name.
struct RamNameNote {
  std::uint32_t address;
  std::string name;
  NoteLine line = 0;
};

struct CommentNote {
  ByteAddress at;
  std::string text;
  NoteLine line = 0;
};

enum class MarkKind : std::uint8_t { Code, Data };

// Bytes `begin` up to `end`, not included, marked as code or data.
struct MarkNote {
  MarkKind kind;
  ByteAddress begin;
  ByteAddress end;
  NoteLine line = 0;

  bool Holds(ByteAddress address) const { return begin <= address && address < end; }
};

// What the bytes of `begin` up to `end` were when the notes were written.
struct Fingerprint {
  ByteAddress begin;
  ByteAddress end;
  std::uint32_t digest;

  bool operator==(const Fingerprint&) const = default;
};

struct Notes {
  std::optional<std::string> part;     // the part the firmware is for
  std::optional<std::uint64_t> image;  // the digest of the memory image the notes were written for
  std::vector<NameNote> names;         // by address, one an address
  std::vector<CommentNote> comments;   // by address, one an address
  std::vector<MarkNote> marks;         // by address, none overlapping
  std::vector<RamNameNote> ramNames;   // by data address, one an address
  std::vector<Fingerprint> fingerprints;

  const NameNote* NameAt(ByteAddress address) const;
  const CommentNote* CommentAt(ByteAddress address) const;
  // The mark that holds `address`, if any.
  const MarkNote* MarkAt(ByteAddress address) const;
  const RamNameNote* RamNameAt(std::uint32_t dataAddress) const;

  // Names `address` `name`, or forgets its name when `name` is empty.
  void SetName(ByteAddress address, const std::string& name);
  // Comments `address` with `text`, or forgets its comment when `text` is empty.
  void SetComment(ByteAddress address, const std::string& text);
  // Names data address `dataAddress` `name`, or forgets its name when `name` is empty.
  void SetRamName(std::uint32_t dataAddress, const std::string& name);
  // Marks bytes `begin` up to `end` as `kind`, over what marks held them before.
  void Mark(MarkKind kind, ByteAddress begin, ByteAddress end);
  // Forgets every mark of bytes `begin` up to `end`, keeping those of the bytes around them.
  void Unmark(ByteAddress begin, ByteAddress end);
};

}  // namespace p18dis
