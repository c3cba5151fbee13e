// What the source form promises of its labels, checked on its text: every
// label it defines is named elsewhere in it, by an operand or a comment;
// every label it names is defined; and every routine's header stands after
// a blank line. Shared by the round-trip tests and the fuzz target.
#pragma once

#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace p18dis::testing {

// The length of the label (C_0122 or T_0122: a prefix and four hexadecimal
// digits or more, ending the name) at `at` in `line`, or 0.
inline std::size_t LabelAt(std::string_view line, std::size_t at) {
  const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  const std::string_view rest = line.substr(at);
  if ((!rest.starts_with("C_") && !rest.starts_with("T_")) || (at > 0 && isWordCharacter(line[at - 1]))) return 0;
  std::size_t stop = at + 2;
  while (stop < line.size() && std::isxdigit(static_cast<unsigned char>(line[stop]))) ++stop;
  if (stop - at < 6 || (stop < line.size() && isWordCharacter(line[stop]))) return 0;
  return stop - at;
}

// What is wrong with the labels of `source`, or nothing.
inline std::string LabelProblem(std::string_view source) {
  std::set<std::string, std::less<>> defined, named;
  std::string_view previous = "(start)";
  for (std::size_t begin = 0; begin < source.size();) {
    const std::size_t newline = std::min(source.find('\n', begin), source.size());
    const std::string_view line = source.substr(begin, newline - begin);
    begin = newline + 1;
    const std::size_t start = LabelAt(line, 0);
    if (start != 0) defined.emplace(line.substr(0, start));
    // Numbers after "; to" name no label: they say where a target lies that none names.
    const std::size_t end = std::min(line.find("\t; to "), line.size());
    for (std::size_t at = start; at < end; ++at) {
      const std::size_t length = LabelAt(line, at);
      if (length == 0) continue;
      named.emplace(line.substr(at, length));
      at += length;
    }
    if (line.starts_with("; C_") && line.find(": ") != std::string_view::npos && !previous.empty()) {
      return "no blank line before " + std::string(line);
    }
    previous = line;
  }
  for (const std::string& label : defined) {
    if (!named.contains(label)) return label + " is named nowhere";
  }
  for (const std::string& label : named) {
    if (!defined.contains(label)) return label + " is not defined";
  }
  return {};
}

}  // namespace p18dis::testing
