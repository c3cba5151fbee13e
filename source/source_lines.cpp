#include "source/source_lines.h"

#include <algorithm>

namespace p18dis {

void AddComment(SourceLines& lines, std::string_view text) {
  constexpr std::size_t kWidth = 80 - 2;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > kWidth) {
      cut = text.rfind(' ', kWidth);
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    lines.Add("; " + std::string(text.substr(0, cut)));
    text.remove_prefix(std::min(cut + 1, text.size()));
  }
}

}  // namespace p18dis
