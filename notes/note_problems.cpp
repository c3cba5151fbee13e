#include "notes/note_problems.h"

#include <algorithm>

#include "base/text_format.h"

namespace p18dis {

std::string ProblemText(std::string_view file, const NoteProblem& problem) {
  std::string text(file);
  if (problem.line != 0) text += ":" + std::to_string(problem.line);
  return text + ": " + problem.message;
}

void NoteProblems::Add(NoteLine line, std::string message) {
  kept_.push_back({line, std::move(message)});
  if (kept_.size() >= 2 * kMostShown) Trim();
}

void NoteProblems::Add(const NoteProblems& other) {
  for (const NoteProblem& problem : other.kept_) Add(problem.line, problem.message);
  dropped_ += other.dropped_;
}

void NoteProblems::Trim() {
  // A problem of the file as a whole, at line 0, comes first.
  std::ranges::stable_sort(kept_, {}, &NoteProblem::line);
  if (kept_.size() <= kMostShown) return;
  dropped_ += kept_.size() - kMostShown;
  kept_.resize(kMostShown);
}

std::vector<NoteProblem> NoteProblems::Shown() const {
  NoteProblems sorted = *this;
  sorted.Trim();
  return sorted.kept_;
}

std::vector<std::string> NoteProblems::Texts(std::string_view file) const {
  std::vector<std::string> texts;
  for (const NoteProblem& problem : Shown()) texts.push_back(ProblemText(file, problem));
  if (const std::size_t more = Count() - std::min(Count(), kMostShown); more != 0) {
    texts.push_back(std::string(file) + ": " + Counted(more, "more problem") + (more == 1 ? " is" : " are") +
                    " not shown");
  }
  return texts;
}

}  // namespace p18dis
