#include "analysis/probable_code.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/flow.h"
#include "model/text_bytes.h"

namespace p18dis {
namespace {

// Characters this many or more before a routine may be a string, not the
// routine's start: so they are where their words read less like code than
// like words taken at random.
constexpr std::size_t kStringBeforeRoutine = 8;
// A stretch that runs into code is text rather than code when this many
// of its bytes in four are text, and a string of this many characters.
constexpr std::size_t kTextQuarters = 3;
constexpr std::size_t kShortestString = 4;

// How likely each instruction is in this program's code, by its row of
// the opcode table, as the code the flow reaches uses them: compilers
// favour a few, and data, read as instructions, seldom hits them more often
// than words taken at random would.
class CodeModel {
 public:
  explicit CodeModel(const std::vector<ProgramItem>& items) : counts_(OpcodeRows().size()) {
    for (const ProgramItem& item : items) {
      if (item.reached && item.Kind() == ItemKind::Instruction) ++counts_[item.instruction.RowIndex()];
    }
    for (const std::size_t count : counts_) total_ += count;
  }

  // Whether the words of items `first` to `end`, as instructions, are
  // plainly less likely as this program's code than as words taken at
  // random: by a factor of four and more.
  bool Unlike(const std::vector<ProgramItem>& items, std::size_t first, std::size_t end) const {
    double bits = 0;
    for (std::size_t i = first; i < end; ++i) {
      const std::size_t row = items[i].instruction.RowIndex();
      const OpcodeRow& opcode = OpcodeRows()[row];
      const double atRandom = static_cast<double>(opcode.last - opcode.first + 1) / kWords;
      // What little code the flow reaches tells little: words taken at random weigh in as the prior.
      const double asCode =
          (static_cast<double>(counts_[row]) + kPriorWeight * atRandom) / (static_cast<double>(total_) + kPriorWeight);
      bits += std::log2(asCode / atRandom);
    }
    return bits < -kPlainly;
  }

 private:
  static constexpr double kWords = 0x10000;
  static constexpr double kPriorWeight = 16;
  static constexpr double kPlainly = 2;  // bits

  std::vector<std::size_t> counts_;
  std::size_t total_ = 0;
};

class ProbableCode {
 public:
  ProbableCode(Program& program, const Viability& viable)
      : program_(program), items_(program.items), viable_(viable), model_(items_) {}

  void Find(const std::vector<WordAddress>& routines, const std::vector<WordAddress>& pointed) {
    for (const WordAddress routine : routines) {
      if (const auto at = program_.IndexAt(routine.Value()); at && viable_[*at]) Walk(*at);
    }
    for (const WordAddress address : pointed) {
      const auto at = program_.IndexAt(address.Value());
      if (at && viable_[*at] && !items_[*at].probable && StartsChain(*at) && RoutineStart(*at) == at) {
        items_[*at].entry = true;
        Walk(*at);
      }
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (viable_[i] && !items_[i].probable && StartsChain(i)) {
        if (const auto start = RoutineStart(i)) Walk(*start);
      }
    }
  }

 private:
  // Whether no viable item runs into item `i`.
  bool StartsChain(std::size_t i) const {
    if (i == 0) return true;
    const ProgramItem& previous = items_[i - 1];
    return !previous.FollowedBy(items_[i]) || !viable_[i - 1] || EndsTheFlow(items_, i - 1);
  }

  // Whether code stands right before or right after item `i`.
  bool BesideCode(std::size_t i) const {
    return (i > 0 && items_[i - 1].FollowedBy(items_[i]) && items_[i - 1].IsCode()) ||
           (i + 1 < items_.size() && items_[i].FollowedBy(items_[i + 1]) && items_[i + 1].IsCode());
  }

  // Where the routine starts that the chain of items from `first` reads
  // as, past a string before it; none for a chain that reads as data.
  std::optional<std::size_t> RoutineStart(std::size_t first) const {
    std::size_t end = first;
    while (!EndsTheFlow(items_, end) && end + 1 < items_.size() && items_[end].FollowedBy(items_[end + 1]) &&
           viable_[end + 1]) {
      ++end;
    }
    ++end;
    // A lone RETURN, RETLW or RESET amid data is two bytes of it (12h 00h,
    // FFh 00h): with no body to tell, it is code only beside code, as
    // padding and the entries of a table of RETLW are.
    if (end - first == 1 && !items_[first].instruction.Target() && !BesideCode(first)) return std::nullopt;
    const bool runsIntoCode = !EndsTheFlow(items_, end - 1);
    std::size_t printable = 0, text = 0, bytes = 0, longest = 0, leading = 0;
    bool nops = true;
    for (std::size_t i = first; i < end; ++i) {
      for (std::uint32_t word = 0; word < items_[i].size; ++word) {
        const std::uint16_t value = items_[i].instruction.Word(word);
        nops = nops && value == 0;
        for (const std::uint8_t byte :
             {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)}) {
          ++bytes;
          printable = IsPrintable(byte) ? printable + 1 : 0;
          longest = std::max(longest, printable);
          if (bytes == printable) leading = printable;
          text += IsTextByte(byte) || byte == 0;
        }
      }
    }
    if (nops) return std::nullopt;
    if (runsIntoCode && longest >= kShortestString && 4 * text >= kTextQuarters * bytes) return std::nullopt;
    if (leading < kStringBeforeRoutine) {
      // Data may decode as a routine by chance (12h 00h reads as RETURN); it
      // seldom reads as the instructions this program's code uses. Every
      // routine ends its flow somehow: its body tells.
      return model_.Unlike(items_, first, runsIntoCode ? end : end - 1) ? std::nullopt : std::optional(first);
    }
    // The routine starts at the first item the string does not reach into,
    // unless the string reads as code all the same.
    std::size_t start = first;
    std::size_t covered = 0;
    while (start < end && covered + BytesOfWords(items_[start].size) <= leading) {
      covered += BytesOfWords(items_[start++].size);
    }
    if (!model_.Unlike(items_, first, start)) return first;
    if (covered < leading) ++start;
    return start < end ? std::optional(start) : std::nullopt;
  }

  // Marks what the flow from item `start` runs, as far as no code did.
  void Walk(std::size_t start) {
    pending_.push_back(start);
    while (!pending_.empty()) {
      const std::size_t index = pending_.back();
      pending_.pop_back();
      ProgramItem& item = items_[index];
      if (item.IsCode()) continue;
      item.probable = true;
      for (const Successor& next : SuccessorsOf(program_, index)) {
        ProgramItem& successor = items_[next.index];
        successor.entry = successor.entry || next.entry;
        if (!successor.IsCode() && viable_[next.index]) pending_.push_back(next.index);
      }
    }
  }

  Program& program_;
  std::vector<ProgramItem>& items_;
  const Viability& viable_;
  const CodeModel model_;
  std::vector<std::size_t> pending_;
};

}  // namespace

void FindProbableCode(Program& program, const Viability& viable, const std::vector<WordAddress>& routines,
                      const std::vector<WordAddress>& pointed) {
  ProbableCode(program, viable).Find(routines, pointed);
}

}  // namespace p18dis
