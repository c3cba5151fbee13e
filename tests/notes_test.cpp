// The reader's notes: the notes file's lines, the names they may give, the
// notes that hold for an image, and the source written with them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "analysis/cross_references.h"
#include "analysis/routine_list.h"
#include "notes/held_notes.h"
#include "notes/image_digest.h"
#include "notes/name_rules.h"
#include "notes/notes_file.h"
#include "source/write_source.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::HasLine;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::TakeLines;

// Lays the words out as the program memory holds them, low byte first, so word i lands at
// byteAddress + 2 * i. From address 0, EF10h becomes 10h at 0000h and EFh at 0001h. Both Put calls
// advance the address, so their order decides which half comes first.
MemoryImage ImageOfWords(std::uint32_t byteAddress, const std::vector<std::uint16_t>& words) {
  MemoryImage image;
  for (const std::uint16_t word : words) {
    image.Put(byteAddress++, static_cast<std::uint8_t>(word & 0xFF));
    image.Put(byteAddress++, static_cast<std::uint8_t>(word >> 8));
  }
  return image;
}

// GOTO 0020h; at 0020h CALL 0040h twice and BRA $; "ABCDEFGH" at 0030h,
// which reads as text; three MOVLW and a RETURN at 0038h, which read as
// code; at 0040h the routine: MOVLW 12h, MOVWF 20h, RETURN.
const std::vector<std::uint16_t> kProgram = {
    0xEF10, 0xF000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,  // 0000h
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,  // 0010h
    0xEC20, 0xF000, 0xEC20, 0xF000, 0xD7FF, 0xFFFF, 0xFFFF, 0xFFFF,  // 0020h
    0x4241, 0x4443, 0x4645, 0x4847, 0x0E01, 0x0E02, 0x0E03, 0x0012,  // 0030h
    0x0E12, 0x6E20, 0x0012,                                          // 0040h
};

struct NoteCase {
  std::string line;
  std::string problem;  // a part of the message; empty for a line that reads
};

class NotesLine : public ::testing::TestWithParam<NoteCase> {};

// Each line stands after a good one and before another, which both still count.
TEST_P(NotesLine, ReadsOrNamesItsProblem) {
  const NotesRead read = ReadNotes("name 0040 first\n" + GetParam().line + "\r\ncomment 0042 last one\n");
  EXPECT_NE(read.notes.NameAt(ByteAddress(0x40)), nullptr);
  ASSERT_NE(read.notes.CommentAt(ByteAddress(0x42)), nullptr);
  EXPECT_EQ(read.notes.CommentAt(ByteAddress(0x42))->line, 3u);
  if (GetParam().problem.empty()) {
    // The streamed message is evaluated only when the check fails, and then the list has a front
    // to read.
    EXPECT_THAT(read.problems.Shown(), IsEmpty()) << read.problems.Shown().front().message;
    return;
  }
  // One bad line gives exactly one problem. The assertion has to stop the test here, as the checks
  // below read the front of the list.
  ASSERT_EQ(read.problems.Shown().size(), 1u);
  EXPECT_EQ(read.problems.Shown().front().line, 2u);
  EXPECT_THAT(read.problems.Shown().front().message, HasSubstr(GetParam().problem));
  EXPECT_THAT(ProblemText("fw.hex.p18dis", read.problems.Shown().front()), HasSubstr("fw.hex.p18dis:2: "));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotesLine,
    ::testing::Values(NoteCase{"# a comment", ""}, NoteCase{"", ""}, NoteCase{"   \t", ""},
                      NoteCase{"part 18F57Q43", ""}, NoteCase{"image 0123456789ABCDEF", ""},
                      NoteCase{"name 10DDE divide16", ""}, NoteCase{"name 0x10DDE divide16", ""},
                      NoteCase{"name 10DDEh divide16", ""}, NoteCase{"NAME 0050 in_capitals", ""},
                      NoteCase{"comment 0044 the divisor's low byte", ""}, NoteCase{"code 0912 0934", ""},
                      NoteCase{"data 0DF4 0E00", ""}, NoteCase{"bytes 0DF4 0E00 1A2B3C4D", ""},
                      NoteCase{"label 0040 x", "no kind of note"},
                      NoteCase{"name 0040 second", "named on line 1 already"}, NoteCase{"name 0050", "name is missing"},
                      NoteCase{"name G00 x", "no byte address"}, NoteCase{"name 1000000 x", "no byte address"},
                      NoteCase{"name 0050 two words", "more than"}, NoteCase{"comment 0050", "text is missing"},
                      NoteCase{"code 0934 0912", "ends after it begins"},
                      NoteCase{"data 0100", "address in hex is missing"}, NoteCase{"image xyz", "sixteen hex digits"},
                      NoteCase{"part", "name is missing"}));

TEST(NotesFile, OverlappingRangesAreRefused) {
  const NotesRead read = ReadNotes("code 0100 0200\ndata 0180 0300\ndata 0200 0300\n");
  ASSERT_EQ(read.problems.Shown().size(), 1u);
  EXPECT_EQ(read.problems.Shown().front().line, 2u);
  EXPECT_THAT(read.problems.Shown().front().message, HasSubstr("overlaps that of line 1"));
  ASSERT_EQ(read.notes.marks.size(), 2u);
  EXPECT_EQ(read.notes.marks[1].kind, MarkKind::Data);
  // The mark keeps the number of its line in the file, 3, not its place among the accepted marks.
  EXPECT_EQ(read.notes.marks[1].line, 3u);
}

TEST(NotesFile, WrittenNotesReadBackAsThey_Were) {
  const MemoryImage image = ImageOfWords(0, kProgram);
  Notes notes;
  notes.part = "18F452";
  notes.SetName(ByteAddress(0x40), "blink");
  // The semicolon is there to show that the text of a comment is read to the end of its line and
  // not cut at a character that opens a comment in assembler source.
  notes.SetComment(ByteAddress(0x42), "keeps the count; and more");
  // The two marks touch at 0038h but differ in kind, so they stay two through writing and reading.
  notes.Mark(MarkKind::Code, ByteAddress(0x30), ByteAddress(0x38));
  notes.Mark(MarkKind::Data, ByteAddress(0x38), ByteAddress(0x40));
  // Stamp comes after the notes are set, because it records digests of the bytes that the notes
  // present at that moment stand on, next to the digest of the image.
  Stamp(notes, image);
  const std::string text = NotesText(notes, "fw.hex");
  EXPECT_THAT(text, HasSubstr("# p18dis notes for fw.hex\n"));
  EXPECT_THAT(text, HasSubstr("\nname 0040 blink\n"));
  EXPECT_THAT(text, HasSubstr("\ncode 0030 0038\n"));
  const NotesRead read = ReadNotes(text);
  EXPECT_THAT(read.problems.Shown(), IsEmpty());
  EXPECT_EQ(read.notes.part, notes.part);
  EXPECT_EQ(read.notes.image, ImageDigest(image));
  ASSERT_EQ(read.notes.names.size(), 1u);
  EXPECT_EQ(read.notes.names[0].name, "blink");
  ASSERT_EQ(read.notes.comments.size(), 1u);
  EXPECT_EQ(read.notes.comments[0].text, "keeps the count; and more");
  ASSERT_EQ(read.notes.marks.size(), 2u);
  EXPECT_EQ(read.notes.marks[0].end, ByteAddress(0x38));
  // The fingerprints read from the text are compared with ones worked out afresh from the notes
  // and the image, so an error in writing or in reading them shows up here.
  EXPECT_EQ(read.notes.fingerprints, FingerprintsOf(notes, image));
  // Notes that were never stamped have no image digest, and the text must not claim one.
  EXPECT_THAT(NotesText(Notes(), "fw.hex"), Not(HasSubstr("image")));
}

TEST(Notes, AMarkOverOthersCutsThem) {
  Notes notes;
  notes.Mark(MarkKind::Code, ByteAddress(0x100), ByteAddress(0x200));
  // The new mark wins where the two meet and splits the older one: code from 0100h to 0140h, data
  // from 0140h to 0160h, code from 0160h to 0200h. That makes three marks out of two calls.
  notes.Mark(MarkKind::Data, ByteAddress(0x140), ByteAddress(0x160));
  ASSERT_EQ(notes.marks.size(), 3u);
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x13F))->kind, MarkKind::Code);
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x140))->kind, MarkKind::Data);
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x160))->kind, MarkKind::Code);
  // Unmark removes the first code range whole and trims the data range from the front, which
  // leaves data from 0150h to 0160h. The code after it is untouched.
  notes.Unmark(ByteAddress(0x100), ByteAddress(0x150));
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x120)), nullptr);
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x150))->begin, ByteAddress(0x150));
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x1FF))->end, ByteAddress(0x200));
  // 0200h is the end of the last mark and so already outside it, while 01FFh above is the last
  // address inside.
  EXPECT_EQ(notes.MarkAt(ByteAddress(0x200)), nullptr);
}

struct NameCase {
  std::string name;
  std::string refusal;  // a part of it; empty for a name taken
};

class NameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRule, TakesOrSaysWhy) {
  // The rules are built for one part, since the register and bit names they refuse are that part's
  // own. The messages name the part too.
  const NameRules rules(*Part::WithDeviceData("18F452"));
  const std::optional<std::string> refusal = rules.Refusal(GetParam().name);
  if (GetParam().refusal.empty()) {
    EXPECT_EQ(refusal, std::nullopt) << *refusal;
  } else {
    // The optional must hold a refusal before the next line may read it.
    ASSERT_TRUE(refusal) << GetParam().name;
    EXPECT_THAT(*refusal, HasSubstr(GetParam().refusal));
  }
}

// Names are compared whole and without regard to case: portb_init passes although it begins with a
// register's name, while Portb is refused. C_main and T_table_x pass because hex digits do not
// follow the prefix, unlike in C_0040 and t_12ab. The 33 letters are one more than the longest
// name allowed.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRule,
    ::testing::Values(NameCase{"divide16", ""}, NameCase{"_isr_high", ""}, NameCase{"C_main", ""},
                      NameCase{"T_table_x", ""}, NameCase{"portb_init", ""}, NameCase{"16bit", "no assembler name"},
                      NameCase{"half-word", "no assembler name"}, NameCase{"", "no assembler name"},
                      NameCase{std::string(33, 'a'), "longer than 32"}, NameCase{"PORTB", "a register of the 18F452"},
                      NameCase{"Portb", "a register of the 18F452"}, NameCase{"RB0", "a bit of the 18F452"},
                      NameCase{"movf", "an instruction"}, NameCase{"RCALL", "an instruction"},
                      NameCase{"org", "a directive"}, NameCase{"CBLOCK", "a directive"}, NameCase{"BANKED", "operand"},
                      NameCase{"W", "operand"}, NameCase{"FAST", "operand"}, NameCase{"C_0040", "a label p18dis makes"},
                      NameCase{"t_12ab", "a label p18dis makes"}));

TEST(HeldNotes, RefusesWhatCannotHold) {
  const MemoryImage image = ImageOfWords(0, kProgram);
  // ReadNotes sees only text, so clashes with the image or the part are left to NotesHeld. The
  // image ends at 0045h: 2000h and the whole range from 4000h lie outside it, while the range from
  // 0044h to 0050h still covers two bytes that exist. STATUS is refused for its name, not its
  // address.
  const NotesRead read = ReadNotes(
      "name 0040 blink\n"
      "name 0042 blink\n"
      "name 0044 STATUS\n"
      "comment 2000 nothing here\n"
      "data 4000 4010\n"
      "code 0044 0050\n");
  const HeldNotes held = NotesHeld(read.notes, image, *Part::WithDeviceData("18F452"));
  ASSERT_EQ(held.problems.Shown().size(), 4u);
  EXPECT_EQ(held.problems.Shown()[0].line, 2u);
  EXPECT_THAT(held.problems.Shown()[0].message, HasSubstr("'blink' names 0040h already (line 1)"));
  EXPECT_EQ(held.problems.Shown()[1].line, 3u);
  EXPECT_THAT(held.problems.Shown()[2].message, HasSubstr("2000h: the image holds no byte there"));
  EXPECT_EQ(held.problems.Shown()[3].line, 5u);
  EXPECT_EQ(held.notes.names.size(), 1u);
  // Part of the range is in the image: it holds.
  EXPECT_EQ(held.notes.marks.size(), 1u);
  // The text has no image line, so there is no digest to differ from the image's.
  EXPECT_FALSE(held.imageChanged);
}

TEST(HeldNotes, WhenTheImageChangesTheNotesOnUnchangedBytesHold) {
  const MemoryImage before = ImageOfWords(0, kProgram);
  Notes notes;
  notes.SetName(ByteAddress(0x40), "blink");
  notes.SetName(ByteAddress(0x20), "main");
  notes.Mark(MarkKind::Data, ByteAddress(0x38), ByteAddress(0x40));
  Stamp(notes, before);
  // The notes go through text, so what NotesHeld compares below are the digests as a file carries
  // them.
  NotesRead read = ReadNotes(NotesText(notes, "fw.hex"));
  // Written by hand after: no digest of its bytes.
  read.notes.SetComment(ByteAddress(0x42), "by hand");

  std::vector<std::uint16_t> changed = kProgram;
  // An index into the program is half the byte address: 3Ah / 2 is word 1Dh, the second MOVLW of
  // the marked range. One changed word is enough to make the whole range fail.
  changed[0x3A / 2] = 0x0E07;  // in the data range
  changed[0x20 / 2] = 0xEC21;  // main's first word
  const MemoryImage after = ImageOfWords(0, changed);
  const HeldNotes held = NotesHeld(read.notes, after, *Part::WithDeviceData("18F452"));
  EXPECT_TRUE(held.imageChanged);
  // The two are the name main and the data mark. The name blink stands on unchanged bytes, and the
  // comment has no digest that could disagree, so both hold.
  EXPECT_EQ(held.changed, 2u);
  ASSERT_EQ(held.notes.names.size(), 1u);
  EXPECT_EQ(held.notes.names[0].name, "blink");
  EXPECT_THAT(held.notes.marks, IsEmpty());
  EXPECT_EQ(held.notes.comments.size(), 1u);

  // The same notes against the first image hold in full, so the check above dropped main and the
  // mark from its result only, not from the notes it was given.
  const HeldNotes same = NotesHeld(read.notes, before, *Part::WithDeviceData("18F452"));
  EXPECT_FALSE(same.imageChanged);
  EXPECT_EQ(same.notes.names.size(), 2u);
  EXPECT_EQ(same.notes.marks.size(), 1u);

  // Written again for the changed image, a note that did not hold still does not; the others hold.
  Notes again = read.notes;
  again.SetName(ByteAddress(0x28), "wait");
  // Stamp gives digests to the new name and leaves those of the older notes alone. Had it taken
  // fresh ones for main and the data mark, they would match the changed bytes, and the count below
  // would be 0 instead of 2.
  Stamp(again, after);
  const HeldNotes rewritten =
      NotesHeld(ReadNotes(NotesText(again, "fw.hex")).notes, after, *Part::WithDeviceData("18F452"));
  EXPECT_EQ(rewritten.changed, 2u);
  // The names that hold are blink and wait.
  EXPECT_EQ(rewritten.notes.names.size(), 2u);
  EXPECT_EQ(rewritten.notes.comments.size(), 1u);
}

// Takes notes through the whole path: read, held against the program's image, given to the
// analysis, then written as source and split into lines. Notes that do not hold would be missing
// from the source, so a problem in holding them fails here rather than as a puzzling missing line
// later. The check is an EXPECT because a gtest ASSERT cannot stand in a function that returns a
// value.
std::vector<std::string> SourceWith(const std::string& notesText) {
  const MemoryImage image = ImageOfWords(0, kProgram);
  const Part part = *Part::WithDeviceData("18F452");
  const HeldNotes held = NotesHeld(ReadNotes(notesText).notes, image, part);
  EXPECT_THAT(held.problems.Shown(), IsEmpty());
  TextSink sink;
  WriteSource(Analyse(image, part, held.notes), {"fw.hex", PartReason::Asked, nullptr, NotesHeard{"fw.hex.p18dis"}},
              sink);
  return TakeLines(sink);
}

TEST(SourceWithNotes, NamesCommentsAndMarksAreFacts) {
  // The source without notes is the baseline: a label made from the address, text at 0030h and
  // code at 0038h. The notes below must overturn each of these.
  const std::vector<std::string> plain = SourceWith("");
  EXPECT_THAT(plain, HasLine("C_0040\tMOVLW\tH'12'\t\t; d'18'"));
  EXPECT_THAT(plain, HasLine("\tDB\t\"ABCDEFGH\""));
  EXPECT_THAT(plain, HasLine("\tMOVLW\tH'01'\t\t; d'1'"));

  const std::vector<std::string> noted = SourceWith(
      "name 0040 blink\n"
      "comment 0042 keeps the count\n"
      "code 0030 0038\n"
      "data 0038 0040\n");
  EXPECT_THAT(noted, HasLine("; With the notes of fw.hex.p18dis: 1 name, 1 comment, 1 code range, 1 data"));
  EXPECT_EQ(std::ranges::count(noted, "blink\tMOVLW\tH'12'\t\t; d'18'"), 1);
  // The name has to reach both calls as well as the label itself, and the made label must be gone
  // from every line, or the source would refer to a label it does not define.
  EXPECT_EQ(std::ranges::count_if(noted, [](const std::string& line) { return line.ends_with("\tCALL\tblink"); }), 2);
  EXPECT_EQ(std::ranges::count_if(noted, [](const std::string& line) { return line.find("C_0040") != line.npos; }), 0);
  EXPECT_THAT(noted, HasLine("\tMOVWF\tH'20',A\t; keeps the count"));
  // The text is code now, its first word an entry; what read as code is data.
  EXPECT_THAT(noted, HasLine("; C_0030: marked as code in the notes"));
  // The letters A and B are bytes 41h and 42h, which make the word 4241h. Read as an instruction,
  // that is RRNCF on 41h.
  EXPECT_THAT(noted, HasLine("C_0030\tRRNCF\tH'41',F,A"));
  // Data is written byte by byte in address order, so 0E01h comes out as H'01' and then H'0E'.
  EXPECT_THAT(noted, HasLine("\tDB\tH'01',H'0E',H'02',H'0E',H'03',H'0E',H'12',H'00'"));
  EXPECT_THAT(noted, Not(HasLine("\tDB\t\"ABCDEFGH\"")));
  EXPECT_THAT(noted, Not(HasLine("\tMOVLW\tH'01'\t\t; d'1'")));
}

// A mark parts the words of a two-word instruction: the CALL at 0024h is
// data from its first word, and its second word can carry a name.
TEST(SourceWithNotes, AMarkOfDataPartsAnInstructionsWords) {
  // The range covers both words of the second CALL, EC20h and F000h. The name at 0026h starts a
  // new line between them, so each word gets a DB of its own.
  const std::vector<std::string> noted = SourceWith("data 0024 0028\nname 0026 second_word\n");
  EXPECT_THAT(noted, HasLine("; second_word: named in the notes"));
  EXPECT_THAT(noted, HasLine("\tDB\tH'20',H'EC'"));
  // A name as wide as the label's column stands on a line of its own.
  EXPECT_THAT(noted, HasLine("second_word"));
  EXPECT_THAT(noted, HasLine("\tDB\tH'00',H'F0'"));
  // Only the CALL at 0020h is left as an instruction.
  EXPECT_EQ(std::ranges::count_if(noted, [](const std::string& line) { return line.ends_with("CALL\tC_0040"); }), 1);
}

TEST(SourceWithNotes, ARoutinesHeaderGoesByTheReadersName) {
  const std::vector<std::string> noted = SourceWith("name 0040 blink\n");
  // Both calls stand in the routine at 0020h. The second is 4 bytes in, after the two words of the
  // first, and the offset counts bytes. The callers have no name in the notes and keep their made
  // labels.
  EXPECT_THAT(noted, HasLine("; blink: called from C_0020, C_0020+4"));
}

TEST(CrossReferences, TheCallsOfARoutineAndTheUsesOfRam) {
  const Program program = Analyse(ImageOfWords(0, kProgram), *Part::WithDeviceData("18F452"));
  // Each use with the routine it stands in.
  const WordAddress main(0x20 / 2), blink(0x40 / 2), reset(0);
  EXPECT_EQ(UsesOfProgramAddress(program, ByteAddress(0x40)),
            (std::vector<Use>{{ByteAddress(0x20), UseKind::Calls, main}, {ByteAddress(0x24), UseKind::Calls, main}}));
  EXPECT_EQ(UsesOfProgramAddress(program, ByteAddress(0x20)),
            (std::vector<Use>{{ByteAddress(0x00), UseKind::JumpsTo, reset}}));
  // The one instruction that touches 20h is the MOVWF at 0042h, and it only writes. The MOVLW
  // before it works on a literal and adds no use.
  EXPECT_EQ(UsesOfDataAddress(program, 0x20), (std::vector<Use>{{ByteAddress(0x42), UseKind::Writes, blink}}));
  EXPECT_THAT(UsesOfDataAddress(program, 0x21), IsEmpty());
  // The other direction: from an instruction, looked up by its word address, to the data addresses
  // it touches.
  EXPECT_EQ(DataAddressesOf(program, *program.IndexAt(0x42 / 2)), (std::vector<std::uint32_t>{0x20}));
}

TEST(CrossReferences, MovffReadsOneAndWritesTheOther) {
  // GOTO 0004h; MOVFF 025h,PORTB (F81h); BRA $.
  const Program program =
      Analyse(ImageOfWords(0, {0xEF02, 0xF000, 0xC025, 0xFF81, 0xD7FF}), *Part::WithDeviceData("18F452"));
  const WordAddress routine(0x04 / 2);
  // The source address is in the low 12 bits of the first word, C025h, and the destination in
  // those of the second, FF81h. Both uses are reported at 0004h, where the instruction begins, not
  // at the word that holds the address.
  EXPECT_EQ(UsesOfDataAddress(program, 0x025), (std::vector<Use>{{ByteAddress(0x04), UseKind::Reads, routine}}));
  EXPECT_EQ(UsesOfDataAddress(program, 0xF81), (std::vector<Use>{{ByteAddress(0x04), UseKind::Writes, routine}}));
}

TEST(RoutineList, EachEntryWithItsSizeAndCallers) {
  const Program program = Analyse(ImageOfWords(0, kProgram), *Part::WithDeviceData("18F452"));
  const std::vector<RoutineEntry> routines = RoutinesOf(program);
  // The code at 0020h gets no entry of its own: it is reached by a GOTO and not by a call. The
  // list holds the start at 0 and the called routine at 0040h, which is word address 20h.
  ASSERT_EQ(routines.size(), 2u);
  EXPECT_EQ(routines[0].start, WordAddress(0));
  EXPECT_EQ(routines[0].bytes, 4u);  // the GOTO, before the erased words
  EXPECT_EQ(routines[1].start, WordAddress(0x20));
  EXPECT_EQ(routines[1].bytes, 6u);
  // Callers are counted by call, not by calling routine: both CALLs stand in the same code at
  // 0020h.
  EXPECT_EQ(routines[1].callers, 2u);
}

}  // namespace
}  // namespace p18dis

namespace p18dis {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Problems from reading and from holding come out in line order, the first
// hundred of them, a problem of the file as a whole first; the rest counted.
TEST(NoteProblemsTest, ShowsTheFirstHundredInLineOrderAndCountsTheRest) {
  NoteProblems read;
  // Odd lines from 1 to 299 give 150 problems, already more than are shown.
  for (NoteLine line = 1; line <= 300; line += 2) read.Add(line, "odd");
  NoteProblems held;
  held.Add(4, "even");
  held.Add(0, "whole file");
  held.Add(1000, "late");
  read.Add(held);
  EXPECT_EQ(read.Count(), 153u);
  const std::vector<std::string> texts = read.Texts("fw.hex.p18dis");
  ASSERT_EQ(texts.size(), NoteProblems::kMostShown + 1);
  EXPECT_EQ(texts[0], "fw.hex.p18dis: whole file");
  EXPECT_EQ(texts[1], "fw.hex.p18dis:1: odd");
  EXPECT_EQ(texts[2], "fw.hex.p18dis:3: odd");
  EXPECT_EQ(texts[3], "fw.hex.p18dis:4: even");
  EXPECT_EQ(texts[99], "fw.hex.p18dis:195: odd");
  EXPECT_EQ(texts[100], "fw.hex.p18dis: 53 more problems are not shown");

  NoteProblems one;
  // One problem more than is shown, to check the singular wording of the closing line.
  for (NoteLine line = 1; line <= NoteProblems::kMostShown + 1; ++line) one.Add(line, "x");
  EXPECT_EQ(one.Texts("n").back(), "n: 1 more problem is not shown");
}

// Reading streams: a line too long for a note is refused by its number, and
// what comes after it is read.
TEST(NoteProblemsTest, ALineTooLongIsRefusedAndReadingGoesOn) {
  // The x's alone are as long as a line may be, so the 13 characters before them put it over the
  // limit.
  const NotesRead read =
      ReadNotes("name 0040 first\ncomment 0042 " + std::string(kLongestNoteLine, 'x') + "\nname 0044 third\n");
  ASSERT_EQ(read.problems.Shown().size(), 1u);
  EXPECT_EQ(read.problems.Shown()[0].line, 2u);
  EXPECT_THAT(read.problems.Shown()[0].message, HasSubstr("longer than 4096 characters"));
  EXPECT_EQ(read.notes.names.size(), 2u);
  // The long comment is dropped whole, not kept in a shortened form.
  EXPECT_THAT(read.notes.comments, IsEmpty());
}

}  // namespace
}  // namespace p18dis
