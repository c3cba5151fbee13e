/*
 * Decides which part is meant by a typed name, a noted one or a file's name. Names are first
 * brought to the device table's spelling, then sought among gputils' parts and the packs' parts,
 * and last judged by their form, so that a part without device data can still be used with its
 * family's facts. ChoosePart tries its sources from the surest to the default. The pack library
 * may be null. KnownParts feeds both the suggestions and the search in file names, which needs its
 * list sorted.
 */
#include "parts/part_lookup.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "parts/device_table.h"

namespace p18dis {
namespace {

using device_table::Devices;

constexpr std::size_t kNearestNamed = 3;
// A name is near what was typed when so few letters tell them apart: a typo's, or a prefix left out.
constexpr std::size_t kMostEditsOfANearName = 2;

// Letters and digits of ASCII alone, whatever the locale.
bool IsAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 18F4550 from "pic18f4550", "P18F4550" or "18f4550".
std::string Canonical(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string_view prefix : {"PIC", "P"}) {
    // The prefix goes only where a digit follows, so a word such as PICTURE stays whole.
    if (upper.size() > prefix.size() && upper.starts_with(prefix) && IsDigit(upper[prefix.size()])) {
      return upper.substr(prefix.size());
    }
  }
  return upper;
}

bool Lists(std::span<const device_table::NameId> names, std::string_view name) {
  return std::ranges::any_of(names, [&](device_table::NameId id) { return Devices().Name(id) == name; });
}

// 18, a family of letters (F, LF, C, FJ), then digits and letters: 18F57Q43.
bool ReadsAsPic18(std::string_view name) {
  if (!name.starts_with("18")) return false;
  std::size_t at = 2;
  while (at < name.size() && std::isupper(static_cast<unsigned char>(name[at]))) ++at;
  // One to three letters must stand between the 18 and a digit: in 18LF4550 `at` stops at 4, while
  // 18F alone or 18FXYZ4 is refused. Only capitals count as letters here, so the name should come
  // from Canonical.
  if (at == 2 || at > 5 || at == name.size() || !IsDigit(name[at])) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(), IsAlphanumeric);
}

// Counts the letters to insert, delete or replace, with one row in place of a full table: after
// round i, row[j] is the distance from the first i letters of `a` to the first j of `b`. From
// 18F4550 to 18F4455 it is 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, as the next column needs the previous round's value for
      // its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> Nearest(std::string_view name, const PackLibrary* packs) {
  std::vector<std::pair<std::size_t, std::string>> scored;
  // A short name is near nothing that it shares less than half of.
  const std::size_t most = std::min(kMostEditsOfANearName, name.size() / 2);
  for (std::string& known : KnownParts(packs)) {
    const std::size_t edits = EditDistance(name, known);
    // KnownParts returned a list of its own for this loop, so its names can be moved out.
    if (edits <= most) scored.emplace_back(edits, std::move(known));
  }
  const std::size_t named = std::min(kNearestNamed, scored.size());
  // Pairs compare by edits and then by name, so equally near parts come in alphabetical order.
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(named), scored.end());
  std::vector<std::string> nearest;
  for (std::size_t i = 0; i < named; ++i) nearest.push_back(std::move(scored[i].second));
  return nearest;
}

// The part called `name` (as parts are written) with device data: gputils', else a pack's.
std::optional<Part> PartWithData(const std::string& name, PackLibrary* packs) {
  if (auto part = Part::WithDeviceData(name)) return part;
  if (!packs) return std::nullopt;
  if (const std::optional<PackPart> pack = packs->Find(name)) return Part::FromPack(name, *pack);
  return std::nullopt;
}

}  // namespace

// Tests only the form, at most 32 letters and digits; whether such a part exists is for LookUpPart
// to tell.
bool IsProcessorName(const std::string& name) {
  return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), IsAlphanumeric);
}

// The order of the tests sets the verdict. Packs are asked before the list of parts without data,
// so a part gputils merely lists is still Known when a pack describes it. NotPic18 and Unknown
// carry no part.
PartLookup LookUpPart(std::string_view asked, PackLibrary* packs) {
  const std::string name = Canonical(asked);
  if (Lists(Devices().otherClassParts, name)) return {PartLookup::Verdict::NotPic18, std::nullopt, name, {}};
  if (auto part = PartWithData(name, packs)) return {PartLookup::Verdict::Known, std::move(part), name, {}};
  if (Lists(Devices().partsWithoutData, name)) {
    return {PartLookup::Verdict::WithoutData, Part::WithoutDeviceData(name), name, {}};
  }
  if (ReadsAsPic18(name)) {
    // A newer family's suffix is taken as a real part's name, so nothing else is suggested; any
    // other name of this form may be a typo and gets its neighbours.
    const bool ofANewerFamily = !FamilyOf(name).suffix.empty();
    return {PartLookup::Verdict::WithoutData, Part::WithoutDeviceData(name), name,
            ofANewerFamily ? std::vector<std::string>{} : Nearest(name, packs)};
  }
  return {PartLookup::Verdict::Unknown, std::nullopt, name, Nearest(name, packs)};
}

// Gives "A", "A or B" or "A, B or C", and an empty string for no names.
std::string Listed(const std::vector<std::string>& names) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) listed += i + 1 == names.size() ? " or " : ", ";
    listed += names[i];
  }
  return listed;
}

std::string WithoutDeviceData(std::string_view name) {
  return "gputils has no device data for " + std::string(name) +
         ", and no device pack describes it: its registers and bits are written as numbers, all but the core's "
         "(STATUS, WREG, the FSRs, the table pointer, the stack)";
}

std::string NoDeviceDataWarning(const PartLookup& found) {
  std::string warning = WithoutDeviceData(found.canonical);
  if (!found.nearest.empty()) warning += "; did you mean " + Listed(found.nearest) + "?";
  return warning;
}

// Counts parts listed without data as known too. Names are compared exactly, so `name` must
// already be in the table's spelling.
bool GpasmKnows(std::string_view name) {
  const device_table::Table& table = Devices();
  const auto device = std::ranges::lower_bound(
      table.devices, name, {}, [&](const device_table::DeviceRow& row) { return table.Name(row.name); });
  return (device != table.devices.end() && table.Name(device->name) == name) || Lists(table.partsWithoutData, name);
}

namespace {

// The words of a file's name, past its folders: runs of letters and
// digits, as parts are written (18F45K22V2 for "pic18f45k22v2").
std::vector<std::string> WordsOfFileName(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::vector<std::string> words;
  for (std::size_t at = 0; at < fileName.size();) {
    std::size_t end = at;
    while (end < fileName.size() && IsAlphanumeric(fileName[end])) ++end;
    if (end > at) words.push_back(Canonical(fileName.substr(at, end - at)));
    // On a separator `end` equals `at`, and the step of one keeps the loop moving.
    at = std::max(end, at + 1);
  }
  return words;
}

// The longest part that `word` starts with and no digit follows: one in
// `known`, or one of a newer family that gputils does not know, as 18F25K83.
std::optional<std::string> PartStarting(const std::string& word, const std::vector<std::string>& known) {
  // Tries the whole word, then ever shorter beginnings, so the first hit is the longest. No cut is
  // made before a digit: 18F452V2 yields 18F452, but 18F4520 is never read as 18F452. `known` must
  // be sorted for the binary search.
  for (std::size_t length = word.size(); length > 0; --length) {
    if (length < word.size() && IsDigit(word[length])) continue;
    const std::string name = word.substr(0, length);
    if (std::ranges::binary_search(known, name) || (ReadsAsPic18(name) && !FamilyOf(name).suffix.empty())) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Part> PartNamedByFileName(std::string_view fileName, PackLibrary* packs) {
  const std::vector<std::string> known = KnownParts(packs);
  std::optional<std::string> longest;
  for (const std::string& word : WordsOfFileName(fileName)) {
    const std::optional<std::string> name = PartStarting(word, known);
    // Of names equally long, the one that comes first in the file name stays.
    if (name && (!longest || name->size() > longest->size())) longest = name;
  }
  if (!longest) return std::nullopt;
  if (auto part = PartWithData(*longest, packs)) return part;
  // Reached by a newer family's part that neither gputils nor a pack describes.
  return Part::WithoutDeviceData(*longest);
}

std::optional<std::string> PartLikeWordOfFileName(std::string_view fileName) {
  for (const std::string& word : WordsOfFileName(fileName)) {
    if (ReadsAsPic18(word)) return word;
  }
  return std::nullopt;
}

PartChoice ChoosePart(const PartSources& sources, PackLibrary* packs) {
  if (sources.asked) return {*sources.asked, PartReason::Asked};
  if (!sources.noted.empty() && IsProcessorName(std::string(sources.noted))) {
    // A noted name that leads to no part is passed over, and the file name is tried next; one
    // merely without device data is accepted.
    if (PartLookup noted = LookUpPart(sources.noted, packs); noted.part) {
      return {std::move(*noted.part), PartReason::Noted};
    }
  }
  if (auto named = PartNamedByFileName(sources.fileName, packs)) return {std::move(*named), PartReason::FileName};
  // A word that looks like a part but was not recognized goes along with either of the last two
  // choices, so the caller can mention it.
  const std::optional<std::string> unknown = PartLikeWordOfFileName(sources.fileName);
  if (sources.chosenBefore) return {*sources.chosenBefore, PartReason::ChosenBefore, unknown};
  auto fallback = Part::WithDeviceData(kDefaultProcessor);
  return {fallback ? std::move(*fallback) : Part::WithoutDeviceData(std::string(kDefaultProcessor)),
          PartReason::Default, unknown};
}

std::string_view GpasmStandIn(ByteAddress programEnd) {
  // Of the flash parts, the one of the least program memory that is
  // enough, the first by name of those; past every part's, the one of the most.
  const device_table::DeviceRow* chosen = nullptr;
  const device_table::DeviceRow* largest = nullptr;
  for (const device_table::DeviceRow& device : Devices().devices) {
    if (!Devices().Name(device.name).starts_with("18F")) continue;
    // Strict comparisons keep the earlier of equal parts, here and below. For an end of 6000h, a
    // part of 8000h bytes is chosen over one of 10000h.
    if (!largest || device.programBytes > largest->programBytes) largest = &device;
    if (device.programBytes >= programEnd.Value() && (!chosen || device.programBytes < chosen->programBytes)) {
      chosen = &device;
    }
  }
  // Needs at least one 18F part in the table, or both pointers are null.
  return Devices().Name((chosen ? chosen : largest)->name);
}

// Without packs the names keep the device table's order, which is by name. With them the lists are
// joined and sorted again, which also brings together the duplicates that `unique` removes, parts
// both sources describe.
std::vector<std::string> KnownParts(const PackLibrary* packs) {
  std::vector<std::string> names;
  for (const device_table::DeviceRow& device : Devices().devices) names.emplace_back(Devices().Name(device.name));
  if (packs) {
    std::vector<std::string> packed = packs->Parts();
    names.insert(names.end(), packed.begin(), packed.end());
    std::ranges::sort(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());
  }
  return names;
}

}  // namespace p18dis
