// The texts of operands that every output form writes alike: literals, as
// the listing shows them, and words that are no instruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace p18dis {

// The low byte as H'..' followed by two tabs and its decimal value as a comment.
char* WriteLiteralText(char* out, std::uint32_t word);

// A word that is no instruction, as a data directive with its two bytes in
// memory order (low byte first) and a comment that ends with the word itself.
char* WriteRawWordText(char* out, std::uint32_t word, std::string_view comment);
// How long that text is apart from the comment.
inline constexpr std::size_t kRawWordTextWithoutComment = std::string_view("db\tH'00',H'00'\t0000").size();

}  // namespace p18dis
