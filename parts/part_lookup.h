// Finding a part by the name a user gives, or by the name of a file: the
// names gputils knows and those the device packs hold, with or without
// "PIC" or "P" before them, in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packs/pack_library.h"
#include "parts/part.h"

namespace p18dis {

struct PartLookup {
  enum class Verdict {
    Known,        // a PIC18 part with device data: gputils', or a pack's
    WithoutData,  // a PIC18 part, or a name that reads as one, without device data
    NotPic18,     // a part gputils knows of another family
    Unknown,      // no part
  };
  Verdict verdict;
  std::optional<Part> part;  // for Known and WithoutData
  std::string canonical;     // the name as parts are written, 18F4550
  // For Unknown, and for WithoutData where the name is only a guess that
  // reads as a PIC18 (no part gputils lists, no newer family): the known
  // PIC18 names closest to it, as a typo of one would be.
  std::vector<std::string> nearest;  // the known parts of names close to it, if any
};

// What a source for a part without device data lacks, as the warning
// before it and its header say it.
std::string WithoutDeviceData(std::string_view name);

// What a source for `found`, WithoutData, lacks: the warning a user sees
// before it is written, and the names it may have been meant for.
std::string NoDeviceDataWarning(const PartLookup& found);

// `names` as a list a sentence reads: "A, B or C".
std::string Listed(const std::vector<std::string>& names);

// Whether `name` may stand after LIST P=: letters and digits only.
bool IsProcessorName(const std::string& name);

// What `asked`, which IsProcessorName takes, names; a part gputils lacks
// is looked for in `packs`, when given.
PartLookup LookUpPart(std::string_view asked, PackLibrary* packs = nullptr);

// The PIC18 part that a file name names, the longest if several: a part
// whose name starts a word of the name (a run of letters and digits, "PIC"
// before it or not) and no digit follows, one with device data (gputils',
// or one of `packs`) or of the newer families that gputils does not know;
// so "pic18f45k22v2.hex" names the 18F45K22.
std::optional<Part> PartNamedByFileName(std::string_view fileName, PackLibrary* packs = nullptr);

// The first word of a file name that reads as a PIC18 part's name, whether
// or not it is one: what the user may have meant the file name to name.
std::optional<std::string> PartLikeWordOfFileName(std::string_view fileName);

// Why a source is written for the part it is written for.
enum class PartReason { Asked, Noted, FileName, ChosenBefore, Default };

struct PartChoice {
  Part part;
  PartReason reason;
  // Where the file name named no part: a word of it that reads as a part's
  // name, which the user should hear is none known.
  std::optional<std::string> unknownInFileName = std::nullopt;
};

// What may tell which part an image is for, in the order they count.
struct PartSources {
  std::optional<Part> asked;         // --processor, or View, Part... for this file
  std::string_view fileName;         // which may name a part
  std::optional<Part> chosenBefore;  // the part the window's user chose last, for any file
  std::string_view noted;            // the part the reader's notes name, counted after the one asked for
};

// The part an image is for: the first that `sources` gives, else the
// default part; a part the file name names is looked for in `packs` too.
PartChoice ChoosePart(const PartSources& sources, PackLibrary* packs = nullptr);

// Whether gpasm takes `name` (as parts are written) on a LIST line.
bool GpasmKnows(std::string_view name);

// The part that stands in for one gpasm does not know on a source's LIST
// line: a classic part gputils describes, whose program memory reaches
// `programEnd`; the same for the same need.
std::string_view GpasmStandIn(ByteAddress programEnd);

// The PIC18 parts with device data, gputils' and those of `packs`, in name order.
std::vector<std::string> KnownParts(const PackLibrary* packs = nullptr);

}  // namespace p18dis
