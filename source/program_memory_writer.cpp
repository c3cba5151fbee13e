#include "source/program_memory_writer.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/labels.h"
#include "base/text_format.h"
#include "source/code_lines.h"
#include "source/data_lines.h"
#include "source/named_labels.h"
#include "source/routine_notes.h"

namespace p18dis {
namespace {

// The column a tab after a label takes the mnemonic to.
constexpr std::ptrdiff_t kLabelColumn = 8;

// Room enough for any line of program memory: a label, an instruction of
// two words or the directive of a data item, and the note or comment after
// it; or a line of data, each byte in its longest form; and a label of the reader's name.
constexpr std::size_t kLineRoom = std::max<std::size_t>(4 * kLongestText, kRowRoom) + kMostNameLength;

// Walks a list in address order beside the items: what stands at each
// item's address, `key` telling an entry's address.
template <typename Entry, WordAddress Entry::*key>
class Beside {
 public:
  explicit Beside(std::span<const Entry> entries) : rest_(entries) {}

  std::span<const Entry> At(WordAddress address) {
    while (!rest_.empty() && rest_.front().*key < address) rest_ = rest_.subspan(1);
    std::size_t count = 0;
    while (count < rest_.size() && rest_[count].*key == address) ++count;
    return rest_.first(count);
  }

 private:
  std::span<const Entry> rest_;
};

// The reader's comments, taken in address order as the lines that hold their addresses come.
class ReaderComments {
 public:
  explicit ReaderComments(std::span<const CommentNote> comments) : rest_(comments) {}

  // Those of the bytes from `begin` up to `end`: a line's. Those before it stand on no line.
  std::span<const CommentNote> Within(ByteAddress begin, ByteAddress end) {
    while (!rest_.empty() && rest_.front().at < begin) rest_ = rest_.subspan(1);
    std::size_t count = 0;
    while (count < rest_.size() && rest_[count].at < end) ++count;
    const std::span<const CommentNote> taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }

 private:
  std::span<const CommentNote> rest_;
};

std::size_t CommentsRoom(std::span<const CommentNote> comments) {
  std::size_t room = 0;
  for (const CommentNote& note : comments) room += note.text.size() + 3;
  return room;
}

}  // namespace

void WriteProgramMemory(const Program& program, SourceLines& lines, std::vector<AddressLine>* addressLines) {
  const std::vector<ProgramItem>& items = program.items;
  CodeLines code(program);
  Beside<Reference, &Reference::target> references(program.references);
  Beside<AddressLoad, &AddressLoad::item> loads(program.addressLoads);
  ReaderComments comment(program.notes.comments);
  std::optional<WordAddress> next;  // the word that follows the last item
  const std::optional<ByteAddress> programEnd = program.part.ProgramEnd();
  bool beyond = false;  // the items so far lie past the part's program memory
  for (std::size_t i = 0; i < items.size();) {
    const ProgramItem& item = items[i];
    const WordAddress address = item.Address();
    if (!next) {
      lines.Part();
      lines.Add("; Program memory");
    }
    if (!beyond && programEnd && ByteAddressOf(address) >= *programEnd) {
      beyond = true;
      AddComment(lines, "Past the end of the " + program.part.Name() + "'s program memory at " +
                            AddressText((*programEnd - 1).Value()) +
                            ": the part has no flash for what follows, and gpasm, told by ERRORLEVEL -220 above, "
                            "does not warn of it.");
    }
    if (next != address) lines.Add(Org(ByteAddressOf(address)));
    WriteNotesBefore(program, i, references.At(address), lines);

    const std::size_t end = item.Kind() == ItemKind::Data ? RowEnd(program, i) : i + 1;
    const std::span<const CommentNote> comments =
        comment.Within(ByteAddressOf(address), ByteAddressOf(items[end - 1].End()));
    const std::size_t room = kLineRoom + CommentsRoom(comments);
    char* out = lines.Begin(room);
    // A name the reader gives stands once, where the code and its data share an address.
    const bool named = program.NameAt(ByteAddressOf(address));
    // A label as wide as the label's column stands on a line of its own, so
    // that what follows keeps the column a tab takes it to.
    const auto longer = [](const char* label, const char* end) { return end - label >= kLabelColumn; };
    if (program.DataLabelled(address) && !(named && program.Labelled(address))) {
      const char* label = out;
      out = WriteDataLabel(out, program, address);
      if (program.Labelled(address) || longer(label, out)) {
        lines.End(out);
        out = lines.Begin(room);
      }
    }
    if (program.Labelled(address)) {
      const char* label = out;
      out = WriteCodeLabel(out, program, address);
      // A runtime routine's name in the comment stands apart from the label, which it does not name.
      if ((item.Kind() == ItemKind::Instruction && RuntimeCalled(program, i)) || longer(label, out)) {
        lines.End(out);
        out = lines.Begin(room);
      }
    }
    if (addressLines) addressLines->push_back({ByteAddressOf(address), {}, lines.Count()});
    *out++ = '\t';
    const std::span<const AddressLoad> load = loads.At(address);
    switch (item.Kind()) {
      case ItemKind::Instruction:
        out = load.empty() ? code.WriteInstruction(out, i) : code.WriteAddressLoad(out, item.instruction, load.front());
        break;
      case ItemKind::Data: out = WriteRow(out, program, i, end); break;
      case ItemKind::RunWords:
      case ItemKind::LoneWords: out = WriteWords(out, program, i); break;
    }
    for (const CommentNote& note : comments) out = WriteText(WriteText(out, "\t; "), note.text);
    lines.End(out);
    next = items[end - 1].End();
    if (addressLines) addressLines->back().end = ByteAddressOf(*next);
    if (items[end - 1].endsRun) lines.Add("");
    i = end;
  }
}

}  // namespace p18dis
