// The forms in which p18dis writes what a HEX file holds, as rows of one
// table: the command line offers each by its option, and the window offers
// those with an export caption in its File menu.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hex/byte_source.h"
#include "listing/line_sink.h"
#include "parts/part.h"
#include "hex/record_check.h"

namespace p18dis {

// What a form is asked to write about.
struct FormRequest {
  std::string inputName;     // as the written text names the input
  std::optional<Part> part;  // the part asked for, if any
};

using FaultReport = std::function<void(const RecordFault&)>;

struct OutputForm {
  std::string_view option;  // the command-line option that asks for it; empty for the default form
  // What it writes, for --help: lines of at most 58 characters.
  std::string_view help;
  // The caption of the window's File entry that exports it, or empty.
  std::string_view exportCaption;
  // False for a form that only reports: it takes no output file.
  bool writesLines;
  // It writes for a part that --processor names; the listing does so too,
  // but only when one is named.
  bool namesPart;
  // Reads the HEX text from `input` and writes the form's lines to
  // `output`, reporting faulty records to `report` as it goes; returns how
  // many data records the text holds. Raises ListingError when the input
  // cannot be read or the form cannot be made.
  std::size_t (*write)(ByteSource& input, const FormRequest& request, LineSink& output, const FaultReport& report);
};

// Every form, the default one (the listing) first.
std::span<const OutputForm> OutputForms();

}  // namespace p18dis
