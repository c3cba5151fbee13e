#include "forms/output_forms.h"

#include <algorithm>
#include <array>

#include "analysis/analyse.h"
#include "decoder/decoder_state.h"
#include "hex/memory_image.h"
#include "listing/list_hex_file.h"
#include "listing/part_spelling.h"
#include "notes/held_notes.h"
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
  const WordTextWriter words(spelling, request.part->Instructions(false));
  return ListHexText(input, output, state, words, request.addressLines);
}

std::size_t WriteSourceForm(ByteSource& input, const FormRequest& request, LineSink& output, const FaultReport&) {
  std::size_t records = 0;
  auto image = std::make_shared<const MemoryImage>(ReadMemoryImage(input, &records));
  const Notes none;
  const Notes& notes = request.notes ? *request.notes : none;
  const PartChoice choice = ChoosePart(
      {request.part, request.inputName, request.partChosenBefore, notes.part.value_or(std::string())}, request.packs);
  SourceOptions options{request.inputName, choice.reason, request.addressLines};
  HeldNotes held;
  if (request.notes) {
    held = NotesHeld(notes, *image, choice.part);
    const auto tell = [&](const NoteProblem& problem) {
      if (request.noteProblem) request.noteProblem(ProblemText(request.notesName, problem));
    };
    for (const NoteProblem& problem : held.problems) tell(problem);
    if (held.imageChanged) {
      tell({0, "the image is not the one these notes were written for: " + std::to_string(held.changed) +
                   " notes whose bytes changed are left out, the rest hold"});
    }
    options.notes = NotesHeard{request.notesName, held.imageChanged, held.changed};
  }
  auto program = std::make_shared<const Program>(Analyse(*image, choice.part, held.notes));
  WriteSource(*program, options, output);
  if (request.made) *request.made = {std::move(image), std::move(program)};
  return records;
}

std::size_t Verify(ByteSource& input, const FormRequest&, LineSink&, const FaultReport& report) {
  return CheckHexRecords(input, report);
}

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
     "list nothing; check each data record's length against its\n"
     "byte count and its checksum, and report every bad record\n"
     "on standard error",
     "--verify exits with status 1 when a record is bad.", "", FormKind::Report, false, Verify},
});

}  // namespace

std::span<const OutputForm> OutputForms() { return kForms; }

const OutputForm& FormOf(FormKind kind) { return *std::ranges::find(kForms, kind, &OutputForm::kind); }

}  // namespace p18dis
