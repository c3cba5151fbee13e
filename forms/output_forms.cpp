/*
 * Turns HEX text into a listing, assembler source or a report of faults, through three functions
 * of one signature kept in a constant table beside their option and help text. A caller picks a
 * row through OutputForms or FormOf and calls its write. The source form needs the whole image
 * before it can choose a part, fit the notes, analyse and write, in that order. The check reads
 * the same kind of image but keeps just the record count.
 */
#include "forms/output_forms.h"

#include <algorithm>
#include <array>

#include "analysis/analyse.h"
#include "base/input_error.h"
#include "base/text_format.h"
#include "decoder/decoder_state.h"
#include "hex/memory_image.h"
#include "listing/list_hex_file.h"
#include "listing/part_spelling.h"
#include "notes/held_notes.h"
#include "source/header_writer.h"
#include "source/write_source.h"

namespace p18dis {
namespace {

std::size_t WriteListing(ByteSource& input, const FormRequest& request, LineSink& output, const FaultReport&) {
  DecoderState ownState;
  DecoderState& state = request.decoderState ? *request.decoderState : ownState;
  if (!request.part) return ListHexText(input, output, state, WordTextWriter::Instance(), request.addressLines);
  // The listing decodes what the part's core always runs; what XINST adds
  // only the configuration tells, which the source form reads.
  const PartListingSpelling spelling(*request.part);
  // The writer keeps a reference to the spelling, so the spelling is declared first and destroyed
  // last.
  const WordTextWriter words(spelling, request.part->Instructions(false));
  return ListHexText(input, output, state, words, request.addressLines);
}

std::size_t WriteSourceForm(ByteSource& input, const FormRequest& request, LineSink& output,
                            const FaultReport& report) {
  std::size_t records = 0;
  // A fault ends the form: a source of part of the records would not be the image's.
  const FaultReport stopAtAFault = [&](const RecordFault& fault) {
    // Throwing from the callback leaves ReadMemoryImage before any line has reached the output.
    if (!fault.warning) throw InputError(fault.message, fault.line);
    if (report) report(fault);
  };
  auto image = std::make_shared<const MemoryImage>(ReadMemoryImage(input, stopAtAFault, &records));
  const NotesRead none;
  const NotesRead& notes = request.notes ? *request.notes : none;
  const PartChoice choice =
      ChoosePart({request.part, request.inputName, request.partChosenBefore, notes.notes.part.value_or(std::string())},
                 request.packs);
  const auto warn = [&](const std::string& warning) {
    if (request.warn) request.warn(warning);
  };
  if (choice.unknownInFileName) {
    warn(Printable(request.inputName) + ": the file name's " + *choice.unknownInFileName +
         " is no part p18dis knows. " + WhyThisPart(choice.part.Name(), choice.reason));
  }
  SourceOptions options{request.inputName, choice.reason, request.addressLines};
  // Stays empty without notes, and Analyse below takes it either way.
  HeldNotes held;
  if (request.notes) {
    held = NotesHeld(notes.notes, *image, choice.part);
    // A copy, since the request's notes are const; problems from reading and from fitting are
    // merged so that Texts yields them as one list.
    NoteProblems problems = notes.problems;
    problems.Add(held.problems);
    for (const std::string& problem : problems.Texts(request.notesName)) warn(problem);
    options.notes = NotesHeard{request.notesName, held.imageChanged, held.changed};
  }
  auto program = std::make_shared<const Program>(Analyse(*image, choice.part, held.notes));
  WriteSource(*program, options, output);
  // Handed over last, once nothing here needs the pointers; if analysis or writing throws, the
  // caller's ModelMade is left as it was.
  if (request.made) *request.made = {std::move(image), std::move(program)};
  return records;
}

// Reads the text as the source form does, reporting what it would refuse and what it would warn of.
std::size_t Verify(ByteSource& input, const FormRequest&, LineSink&, const FaultReport& report) {
  std::size_t records = 0;
  // The report goes in unwrapped, so a fault does not throw from the callback as it does in
  // WriteSourceForm.
  ReadMemoryImage(input, report, &records);
  return records;
}

// The values go by position, and four neighbouring fields are strings, so two of them swapped
// would still compile.
constexpr std::array kForms = std::to_array<OutputForm>({
    {"", "",
     "When the file cannot be read or holds a malformed field, the lines listed\n"
     "before the failure go to standard output (to OUT itself when OUT is a device\n"
     "or a pipe), the message to standard error as FILE:LINE: MESSAGE (FILE:\n"
     "MESSAGE for a file that cannot be read), and the exit status is 1.",
     "", FormKind::Listing, true, WriteListing},
    {"--source",
     "write assembler source instead of the listing: the whole\n"
     "memory image, in address order, which gpasm assembles\n"
     "back to the same bytes; every record must be sound",
     "--source writes nothing when a record is bad, and the exit status is 1.", "Export Source...", FormKind::Source,
     true, WriteSourceForm},
    {"--verify",
     "list nothing; check every record as --source reads it (its\n"
     "length against its byte count, its digits, its checksum\n"
     "and its type) and the file as a whole, and report on\n"
     "standard error each fault, which --source refuses, and\n"
     "each warning, which it writes the source despite",
     "--verify exits with status 1 when the file has a fault, and 0 when it has\n"
     "warnings alone.",
     "", FormKind::Report, false, Verify},
});

}  // namespace

std::span<const OutputForm> OutputForms() { return kForms; }

// The search result is used without a check, so a new FormKind needs its row in kForms before it
// is asked for here.
const OutputForm& FormOf(FormKind kind) { return *std::ranges::find(kForms, kind, &OutputForm::kind); }

}  // namespace p18dis
