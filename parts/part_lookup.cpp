#include "parts/part_lookup.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "parts/device_table.h"

namespace p18dis {
namespace {

using device_table::Devices;

constexpr std::size_t kNearestNamed = 3;

// Letters and digits of ASCII alone, whatever the locale.
bool IsAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 18F4550 from "pic18f4550", "P18F4550" or "18f4550".
std::string Canonical(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string_view prefix : {"PIC", "P"}) {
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
  if (at == 2 || at > 5 || at == name.size() || !IsDigit(name[at])) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(), IsAlphanumeric);
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string_view> Nearest(std::string_view name) {
  std::vector<std::pair<std::size_t, std::string_view>> scored;
  for (const std::string_view known : KnownParts()) scored.emplace_back(EditDistance(name, known), known);
  const std::size_t named = std::min(kNearestNamed, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(named), scored.end());
  std::vector<std::string_view> nearest;
  for (std::size_t i = 0; i < named; ++i) nearest.push_back(scored[i].second);
  return nearest;
}

}  // namespace

bool IsProcessorName(const std::string& name) {
  return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), IsAlphanumeric);
}

PartLookup LookUpPart(std::string_view asked) {
  const std::string name = Canonical(asked);
  if (auto part = Part::WithDeviceData(name)) return {PartLookup::Verdict::Known, std::move(part), name, {}};
  if (Lists(Devices().otherClassParts, name)) return {PartLookup::Verdict::NotPic18, std::nullopt, name, {}};
  if (Lists(Devices().partsWithoutData, name)) {
    return {PartLookup::Verdict::WithoutData, Part::WithoutDeviceData(std::string(asked)), name, {}};
  }
  if (ReadsAsPic18(name)) {
    const bool ofANewerFamily = !FamilyOf(name).suffix.empty();
    return {PartLookup::Verdict::WithoutData, Part::WithoutDeviceData(std::string(asked)), name,
            ofANewerFamily ? std::vector<std::string_view>{} : Nearest(name)};
  }
  return {PartLookup::Verdict::Unknown, std::nullopt, name, Nearest(name)};
}

std::string Listed(const std::vector<std::string_view>& names) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) listed += i + 1 == names.size() ? " or " : ", ";
    listed += names[i];
  }
  return listed;
}

std::string NoDeviceDataWarning(const PartLookup& found) {
  std::string warning = "gputils has no device data for " + found.canonical +
                        "; but for the core's registers, its registers and bits are written as numbers";
  if (!found.nearest.empty()) warning += "; did you mean " + Listed(found.nearest) + "?";
  return warning;
}

std::optional<Part> PartNamedByFileName(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::optional<Part> longest;
  for (std::size_t at = 0; at < fileName.size();) {
    if (!IsAlphanumeric(fileName[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < fileName.size() && IsAlphanumeric(fileName[end])) ++end;
    const std::string name = Canonical(fileName.substr(at, end - at));
    auto part = Part::WithDeviceData(name);
    // A part of a newer family gputils does not know, as 18F25K83, names itself as well.
    if (!part && ReadsAsPic18(name) && !FamilyOf(name).suffix.empty()) part = Part::WithoutDeviceData(name);
    if (part && (!longest || part->Name().size() > longest->Name().size())) longest = std::move(part);
    at = end;
  }
  return longest;
}

PartChoice ChoosePart(const PartSources& sources) {
  if (sources.asked) return {*sources.asked, PartReason::Asked};
  if (auto named = PartNamedByFileName(sources.fileName)) return {std::move(*named), PartReason::FileName};
  if (sources.chosenBefore) return {*sources.chosenBefore, PartReason::ChosenBefore};
  auto fallback = Part::WithDeviceData(kDefaultProcessor);
  return {fallback ? std::move(*fallback) : Part::WithoutDeviceData(std::string(kDefaultProcessor)),
          PartReason::Default};
}

std::vector<std::string_view> KnownParts() {
  std::vector<std::string_view> names;
  for (const device_table::DeviceRow& device : Devices().devices) names.push_back(Devices().Name(device.name));
  return names;
}

}  // namespace p18dis
