// What is wrong with the lines of a notes file, as messages name them: in
// line order, the first hundred kept and the rest only counted, so that a
// file of junk costs little memory and a short screen of messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/notes.h"

namespace p18dis {

// What is wrong with a note, and the line of the notes file it stands on (0 for the file as a whole).
struct NoteProblem {
  NoteLine line;
  std::string message;
};

// "FIRMWARE.hex.p18dis:4: message": `problem` as messages name it, in file `file`.
std::string ProblemText(std::string_view file, const NoteProblem& problem);

class NoteProblems {
 public:
  // The most problems of one file that messages show.
  static constexpr std::size_t kMostShown = 100;

  void Add(NoteLine line, std::string message);
  // Adds every problem of `other`, which are of the same file.
  void Add(const NoteProblems& other);

  // How many problems there are, shown or not.
  std::size_t Count() const { return kept_.size() + dropped_; }
  bool Empty() const { return Count() == 0; }
  // The problems shown, in line order.
  std::vector<NoteProblem> Shown() const;
  // Their messages, "FILE:LINE: message", and a last one that counts the
  // rest where there are more.
  std::vector<std::string> Texts(std::string_view file) const;

 private:
  // Keeps the kMostShown of the lowest lines, once twice as many have come.
  void Trim();

  std::vector<NoteProblem> kept_;
  std::size_t dropped_ = 0;
};

}  // namespace p18dis
