// The forms in which p18dis writes what a HEX file holds, as rows of one
// table: the command line offers each by its option, and the window offers
// those with an export caption in its File menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/address_line.h"
#include "base/line_sink.h"
#include "decoder/decoder_state.h"
#include "hex/byte_source.h"
#include "hex/memory_image.h"
#include "hex/record_check.h"
#include "model/program.h"
#include "notes/notes_file.h"
#include "packs/pack_library.h"
#include "parts/part.h"
#include "source/write_source.h"

namespace p18dis {

// What a form written from the program model leaves for a view: the image
// it read and the program it analysed.
struct ModelMade {
  std::shared_ptr<const MemoryImage> image;
  std::shared_ptr<const Program> program;
};

// What a form is asked to write about.
struct FormRequest {
  std::string inputName;     // as the written text names the input
  std::optional<Part> part;  // the part asked for, if any
  // The part chosen last, for a form that takes a part from the file name
  // when none is asked for, and where the file name names none.
  std::optional<Part> partChosenBefore;
  // The device packs that name a part gputils lacks; none when null.
  PackLibrary* packs = nullptr;
  // The decoder state a listing runs through, its caller's; the listing's
  // own when null.
  DecoderState* decoderState = nullptr;
  // Where a form that writes lines notes the line of each address, for a
  // view: in the order of the lines; none when null.
  std::vector<AddressLine>* addressLines = nullptr;
  // The reader's notes, as read from their file, for a form written from
  // the program model: their part counts after the one asked for; none when null.
  const NotesRead* notes = nullptr;
  std::string notesName{};  // the notes file, as the header and messages name it
  // Told, before the form writes a line, what the reader should know of
  // its input: the notes that do not hold and why, in line order, as
  // "FILE:LINE: message"; a file name that names no known part.
  std::function<void(const std::string&)> warn{};
  // Where a form written from the program model leaves it, for a view; nowhere when null.
  ModelMade* made = nullptr;
};

// What a form is to those who offer it.
enum class FormKind : std::uint8_t {
  Listing,  // the listing, line for line as the window shows it
  Source,   // assembler source of the whole image, which gpasm assembles back
  Report,   // a report on the input alone: no lines, no output file
};

struct OutputForm {
  std::string_view option;  // the command-line option that asks for it; empty for the default form
  // What it writes, for --help: lines of at most 58 characters.
  std::string_view help;
  // What it does with input it cannot take whole, for the end of --help:
  // one paragraph, its lines at most 78 characters.
  std::string_view onFailure;
  // The caption of the window's File entry that exports it, or empty.
  std::string_view exportCaption;
  FormKind kind;
  // It writes for a part that --processor names; the listing does so too,
  // but only when one is named.
  bool namesPart;
  // Reads the HEX text from `input` and writes the form's lines to
  // `output`, reporting faulty records to `report` as it goes; returns how
  // many data records the text holds. Raises InputError when the input
  // cannot be read or the form cannot be made.
  std::size_t (*write)(ByteSource& input, const FormRequest& request, LineSink& output, const FaultReport& report);

  // False for a form that only reports: it takes no output file.
  bool WritesLines() const { return kind != FormKind::Report; }
  // The form written from the program model takes the reader's notes.
  bool ReadsNotes() const { return kind == FormKind::Source; }
};

// Every form, the default one (the listing) first.
std::span<const OutputForm> OutputForms();

// The first form of `kind`: the listing, the source.
const OutputForm& FormOf(FormKind kind);

}  // namespace p18dis
