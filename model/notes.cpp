/*
 * Keeps each list of notes sorted by address and finds its places by binary search. Names,
 * comments and RAM names go through `Replace`, which holds them to one note an address. Marks are
 * ranges, so `Mark` first has `Unmark` cut its range out of the old ones. Lookups return pointers
 * into the vectors, which a later edit of the same list can invalidate.
 */
#include "model/notes.h"

#include <algorithm>

namespace p18dis {
namespace {

// Where a note of `Note` stands: the field that orders notes of its kind.
template <typename Note>
constexpr auto kPlaceOf = &Note::at;
// `RamNameNote` has no `at`, so the general form would not compile for it.
template <>
constexpr auto kPlaceOf<RamNameNote> = &RamNameNote::address;

template <typename Note, typename Place>
const Note* FindAt(const std::vector<Note>& notes, Place address) {
  const auto at = std::ranges::lower_bound(notes, address, {}, kPlaceOf<Note>);
  return at != notes.end() && (*at).*kPlaceOf<Note> == address ? &*at : nullptr;
}

// Puts `note` in address order in place of the one at its address, or
// takes that one away when `keep` is false.
template <typename Note>
void Replace(std::vector<Note>& notes, Note note, bool keep) {
  const auto place = note.*kPlaceOf<Note>;
  const auto at = std::ranges::lower_bound(notes, place, {}, kPlaceOf<Note>);
  const bool there = at != notes.end() && (*at).*kPlaceOf<Note> == place;
  if (!keep) {
    if (there) notes.erase(at);
  } else if (there) {
    *at = std::move(note);
  } else {
    // `at` is the first note beyond the address, so inserting before it keeps the order.
    notes.insert(at, std::move(note));
  }
}

}  // namespace

const NameNote* Notes::NameAt(ByteAddress address) const { return FindAt(names, address); }

const CommentNote* Notes::CommentAt(ByteAddress address) const { return FindAt(comments, address); }

const RamNameNote* Notes::RamNameAt(std::uint32_t dataAddress) const { return FindAt(ramNames, dataAddress); }

const MarkNote* Notes::MarkAt(ByteAddress address) const {
  // As marks don't overlap, only the last one beginning at or before `address` can hold it. With
  // marks 10h..20h and 30h..40h, 25h finds the first, whose `Holds` turns it down.
  const auto after = std::ranges::upper_bound(marks, address, {}, &MarkNote::begin);
  if (after == marks.begin()) return nullptr;
  const MarkNote& mark = *std::prev(after);
  return mark.Holds(address) ? &mark : nullptr;
}

void Notes::SetName(ByteAddress address, const std::string& name) {
  Replace(names, NameNote{address, name}, !name.empty());
}

void Notes::SetComment(ByteAddress address, const std::string& text) {
  Replace(comments, CommentNote{address, text}, !text.empty());
}

void Notes::SetRamName(std::uint32_t dataAddress, const std::string& name) {
  Replace(ramNames, RamNameNote{dataAddress, name}, !name.empty());
}

void Notes::Mark(MarkKind kind, ByteAddress begin, ByteAddress end) {
  Unmark(begin, end);
  const MarkNote mark{kind, begin, end};
  marks.insert(std::ranges::upper_bound(marks, begin, {}, &MarkNote::begin), mark);
}

void Notes::Unmark(ByteAddress begin, ByteAddress end) {
  std::vector<MarkNote> kept;
  for (const MarkNote& mark : marks) {
    if (mark.end <= begin || end <= mark.begin) {
      kept.push_back(mark);
      continue;
    }
    // A mark reaching past both ends leaves two pieces: 10h..40h without 20h..30h becomes 10h..20h
    // and 30h..40h. Pushing the lower first keeps `kept` sorted.
    if (mark.begin < begin) kept.push_back({mark.kind, mark.begin, begin, mark.line});
    if (end < mark.end) kept.push_back({mark.kind, end, mark.end, mark.line});
  }
  marks = std::move(kept);
}

}  // namespace p18dis
