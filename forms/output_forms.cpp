#include "forms/output_forms.h"

#include <array>

#include "decoder/decoder_state.h"
#include "listing/list_hex_file.h"
#include "hex/memory_image.h"
#include "listing/part_spelling.h"
#include "analysis/analyse.h"
#include "source/write_source.h"

namespace p18dis {
namespace {

std::size_t WriteListing(ByteSource& input, const FormRequest& request, LineSink& output, const FaultReport&) {
  DecoderState state;
  if (!request.part) return ListHexText(input, output, state);
  const PartListingSpelling spelling(*request.part);
  const WordTextWriter words(spelling);
  return ListHexText(input, output, state, words);
}

std::size_t WriteSourceForm(ByteSource& input, const FormRequest& request, LineSink& output, const FaultReport&) {
  std::size_t records = 0;
  const MemoryImage image = ReadMemoryImage(input, &records);
  const PartChoice choice = ChoosePart(request.part, request.inputName);
  WriteSource(Analyse(image, choice.part), {request.inputName, choice.reason}, output);
  return records;
}

std::size_t Verify(ByteSource& input, const FormRequest&, LineSink&, const FaultReport& report) {
  return CheckHexRecords(input, report);
}

constexpr std::array kForms = std::to_array<OutputForm>({
    {"", "", "", true, true, WriteListing},
    {"--source",
     "write assembler source instead of the listing: the whole\n"
     "memory image, in address order, which gpasm assembles\n"
     "back to the same bytes; every record must be sound",
     "Export Source...", true, true, WriteSourceForm},
    {"--verify",
     "list nothing; check each data record's length against its\n"
     "byte count and its checksum, and report every bad record\n"
     "on standard error",
     "", false, false, Verify},
});

}  // namespace

std::span<const OutputForm> OutputForms() { return kForms; }

}  // namespace p18dis
