/*
 * Builds an index from part name to the newest device file that describes the part, then reads a
 * file only when its part is first asked for. The constructor sends each place through AddPlace,
 * which recurses into folders and passes what it finds, by way of AddPackFolder or AddArchive
 * where there is a pack, to AddDevice, where versions compete for the entry. Find loads the winner
 * from disk or from its archive, parses it and keeps the result in read_. An InputError raised on
 * the way becomes an entry in problems_ and goes no further. The constructor takes no lock, since
 * no other thread can hold the object yet.
 */
#include "packs/pack_library.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <system_error>

#include "base/input_error.h"

namespace p18dis {
namespace {

namespace fs = std::filesystem;

// How deep below a folder named as a place packs are looked for:
// ~/.mchp_packs/Microchip/PIC18F-Q_DFP/1.28.451 is three folders down.
constexpr int kDeepestSearch = 4;
// No device file is larger; a larger one, or archive member, is refused unread.
constexpr std::uintmax_t kLargestDeviceFile = 64u << 20;
// A directory with this child counts as one pack; in an archive it is the prefix device files must
// have.
constexpr std::string_view kDeviceFolder = "edc";

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast matters: toupper is undefined for a negative char, which a byte above 7Fh can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool EndsWithInAnyCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && Upper(text.substr(text.size() - end.size())) == Upper(end);
}

bool IsVersion(std::string_view text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// An archive's pack and version from its name, Vendor.NAME.1.28.451.atpack.
std::pair<std::string, std::string> PackOfArchive(const fs::path& archive) {
  const std::string stem = archive.stem().string();
  std::size_t versionAt = stem.size();
  // Walks back over the dotted pieces while they are numeric. For Microchip.PIC18F-Q_DFP.1.28.451
  // it passes 451, 28 and 1 and stops at PIC18F-Q_DFP, leaving versionAt at the dot before 1. A
  // dot at index 0 ends the walk, because dot - 1 would wrap round and search from the end again.
  for (std::size_t dot = stem.rfind('.');
       dot != std::string::npos && IsVersion(stem.substr(dot + 1, versionAt - dot - 1));
       dot = dot == 0 ? std::string::npos : stem.rfind('.', dot - 1)) {
    versionAt = dot;
  }
  std::string name = stem.substr(0, versionAt);
  if (const std::size_t vendor = name.find('.'); vendor != std::string::npos) name.erase(0, vendor + 1);
  return {name, versionAt < stem.size() ? stem.substr(versionAt + 1) : std::string()};
}

std::string ZipMessage(zip_error_t& error) {
  std::string message = zip_error_strerror(&error);
  // The text belongs to the error object, so it is copied before this frees it.
  zip_error_fini(&error);
  return message;
}

// An archive opened for reading, closed on every path.
class Archive {
 public:
  explicit Archive(const fs::path& path) {
    int code = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip_) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      // The destructor does not run when a constructor throws; zip_ is null here, so nothing is
      // left open.
      throw InputError(ZipMessage(error));
    }
  }
  // Discarding closes the archive without writing anything back.
  ~Archive() { zip_discard(zip_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  std::vector<std::string> Members() const {
    std::vector<std::string> members;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0)) members.emplace_back(name);
    }
    return members;
  }

  std::string Read(const std::string& member) const {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat(zip_, member.c_str(), 0, &status) != 0) throw InputError(zip_strerror(zip_));
    // The size comes from the archive's directory and is checked before the buffer of that size is
    // allocated.
    if (status.size > kLargestDeviceFile) throw InputError("too large to be a device file");
    zip_file_t* file = zip_fopen(zip_, member.c_str(), 0);
    if (!file) throw InputError(zip_strerror(zip_));
    std::string bytes(static_cast<std::size_t>(status.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
    // The message is taken before zip_fclose, which frees the handle that holds it.
    const std::string failure = read < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (read < 0) throw InputError(failure);
    if (static_cast<zip_uint64_t>(read) != status.size) throw InputError("the archive ends before the file does");
    return bytes;
  }

 private:
  zip_t* zip_ = nullptr;
};

std::string ReadFile(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) throw InputError(error.message());
  if (size > kLargestDeviceFile) throw InputError("too large to be a device file");
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a file that did not open as well as one that shrank after its size was taken.
  if (!file || file.gcount() != static_cast<std::streamsize>(bytes.size())) throw InputError("cannot be read");
  return bytes;
}

}  // namespace

std::string PackProblem::Text() const {
  return file + (line != 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
}

bool OlderVersion(std::string_view a, std::string_view b) {
  const auto numbers = [](std::string_view version) {
    std::vector<std::uint64_t> parts;
    while (!version.empty()) {
      std::uint64_t value = 0;
      // Parsing stops at the first character that is no digit, so the piece need not be cut at its
      // dot first. A piece without a number, or with one too large for 64 bits, counts as 0.
      const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), value);
      parts.push_back(error == std::errc() ? value : 0);
      const std::size_t dot = version.find('.');
      version = dot == std::string_view::npos ? std::string_view() : version.substr(dot + 1);
    }
    return parts;
  };
  std::vector<std::uint64_t> left = numbers(a), right = numbers(b);
  const std::size_t length = std::max(left.size(), right.size());
  // Padding with zeros makes 1.2 equal to 1.2.0 and older than 1.2.1; an empty version compares as
  // all zeros.
  left.resize(length);
  right.resize(length);
  return left < right;
}

std::optional<std::string> PartOfDeviceFile(std::string_view fileName) {
  const std::string upper = Upper(fileName);
  if (!upper.starts_with("PIC18") || !upper.ends_with(".PIC")) return std::nullopt;
  // Drops PIC in front and .PIC behind: the 15 characters of PIC18F57Q43.PIC leave 8, 18F57Q43.
  // The two tests above need at least 9 characters, so the subtraction cannot wrap.
  return upper.substr(3, upper.size() - 3 - 4);
}

PackLibrary::PackLibrary(const std::vector<fs::path>& places) {
  for (const fs::path& place : places) AddPlace(place, 0);
}

std::vector<fs::path> PackLibrary::Places(std::vector<fs::path> named, const char* listed, bool search,
                                          const fs::path& home) {
  std::vector<fs::path> places = std::move(named);
  if (listed) {
    for (std::string_view rest = listed; !rest.empty();) {
      // Without a further colon the rest of the list is the last entry. Empty entries, as in a::b,
      // are skipped.
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      if (colon != 0) places.emplace_back(rest.substr(0, colon));
      rest.remove_prefix(std::min(colon + 1, rest.size()));
    }
  }
  // A list that is set but empty returns here with no places, which is how it turns the search
  // off.
  if (!places.empty() || listed || !search) return places;
  std::error_code error;
  if (!home.empty() && fs::is_directory(home / ".mchp_packs", error)) places.push_back(home / ".mchp_packs");
  const fs::path mplab = "/opt/microchip/mplabx";
  if (fs::is_directory(mplab, error)) {
    for (const fs::directory_entry& version : fs::directory_iterator(mplab, error)) {
      if (fs::is_directory(version.path() / "packs", error)) places.push_back(version.path() / "packs");
    }
  }
  std::ranges::sort(places);
  return places;
}

void PackLibrary::AddPlace(const fs::path& place, int depth) {
  std::error_code error;
  const fs::file_status status = fs::status(place, error);
  if (!fs::exists(status)) {
    // Only a place named by the caller, at depth 0, is reported as missing; what vanishes during
    // the search below it is passed over.
    if (depth == 0) {
      problems_.push_back(
          {place.string(), 0, status.type() == fs::file_type::not_found ? "File not found" : error.message()});
    }
    return;
  }
  const std::string name = place.filename().string();
  if (fs::is_regular_file(status)) {
    if (EndsWithInAnyCase(name, ".PIC")) {
      // A file named alone has no version, so a copy from a pack with a version such as 1.28.451
      // replaces it, whichever is added first.
      AddDevice(name, {place, {}, {}, {}});
    } else if (EndsWithInAnyCase(name, ".atpack")) {
      AddArchive(place);
    } else if (depth == 0) {
      problems_.push_back({place.string(), 0, "is neither a device file (.PIC) nor a device pack (.atpack)"});
    }
    return;
  }
  // The depth limit holds for folders only, as regular files were dealt with above.
  if (!fs::is_directory(status) || depth > kDeepestSearch) return;
  if (fs::is_directory(place / kDeviceFolder, error)) {
    AddPackFolder(place);
    return;
  }
  std::vector<fs::path> inside;
  for (const fs::directory_entry& entry : fs::directory_iterator(place, error)) inside.push_back(entry.path());
  if (error && depth == 0) problems_.push_back({place.string(), 0, error.message()});
  // Directory order is unspecified. Sorting makes the result repeatable, since of two equal
  // versions the first one added stays.
  std::ranges::sort(inside);
  for (const fs::path& path : inside) {
    // Loose .PIC files met during the search are not taken; they count when named directly or when
    // they lie in a pack's edc folder.
    if (fs::is_directory(path, error) || EndsWithInAnyCase(path.filename().string(), ".atpack")) {
      AddPlace(path, depth + 1);
    }
  }
}

void PackLibrary::AddPackFolder(const fs::path& folder) {
  // A pack's folder is named for its version, inside one named for the pack: PIC18F-Q_DFP/1.28.451.
  const std::string last = folder.filename().string();
  const bool versioned = IsVersion(last);
  // A folder not named for a version is taken as the pack itself, with an empty version.
  const std::string pack = versioned ? folder.parent_path().filename().string() : last;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / kDeviceFolder, error)) {
    AddDevice(entry.path().filename().string(), {entry.path(), {}, pack, versioned ? last : std::string()});
  }
}

void PackLibrary::AddArchive(const fs::path& archive) {
  files_.push_back(archive);
  const auto [pack, version] = PackOfArchive(archive);
  std::size_t devices = 0;
  try {
    const Archive zip(archive);
    for (const std::string& member : zip.Members()) {
      // Device files stand in the archive's edc folder itself.
      if (!member.starts_with(std::string(kDeviceFolder) + "/") ||
          member.find('/', kDeviceFolder.size() + 1) != std::string::npos) {
        continue;
      }
      const std::string fileName = member.substr(kDeviceFolder.size() + 1);
      AddDevice(fileName, {archive, member, pack, version});
      // Counts each device file by its name, even if a newer version already holds the part, so a
      // superseded archive is not reported as empty.
      devices += PartOfDeviceFile(fileName).has_value();
    }
  } catch (const InputError& failure) {
    problems_.push_back({archive.string(), 0, "is no device pack: " + failure.message()});
    return;
  }
  if (devices == 0) problems_.push_back({archive.string(), 0, "is no device pack: it holds no edc/*.PIC"});
}

void PackLibrary::AddDevice(std::string_view fileName, DeviceFile file) {
  // AddArchive has already listed the archive once, so its members add nothing here.
  if (file.member.empty()) files_.push_back(file.path);
  const std::optional<std::string> part = PartOfDeviceFile(fileName);
  if (!part) return;
  const auto found = devices_.find(*part);
  if (found == devices_.end()) {
    devices_.emplace(*part, std::move(file));
  } else if (OlderVersion(found->second.version, file.version)) {
    found->second = std::move(file);
  }
}

std::optional<PackPart> PackLibrary::Find(std::string_view name) {
  // Held through reading and parsing, so threads asking for the same part at once parse it a
  // single time.
  const std::lock_guard lock(mutex_);
  if (const auto read = read_.find(name); read != read_.end()) return read->second;
  // The keys are in upper case and the lookup is exact: 18f57q43 finds nothing.
  const auto found = devices_.find(name);
  if (found == devices_.end()) return std::nullopt;
  const DeviceFile& file = found->second;
  const std::string shown = file.member.empty() ? file.path.string() : file.path.string() + "(" + file.member + ")";
  try {
    const std::string xml = file.member.empty() ? ReadFile(file.path) : Archive(file.path).Read(file.member);
    // PackDevice owns its strings, so xml may go afterwards; copies of the PackPart share this one
    // device.
    auto device = std::make_shared<const PackDevice>(ReadPackDevice(xml));
    const std::string pack = file.version.empty() ? file.pack : file.pack + " " + file.version;
    return read_.emplace(std::string(name), PackPart{std::move(device), pack, shown}).first->second;
  } catch (const InputError& failure) {
    problems_.push_back({shown, failure.line(), failure.message()});
    // The mutex is still held and is not recursive, so a listener must not call Find, Parts,
    // Problems or TellProblems on this library.
    if (listener_) listener_(problems_.back());
    // Later calls then return none without reading the file or reporting the problem again, and
    // Parts stops listing the part. The reference file is dead after this.
    devices_.erase(found);
    return std::nullopt;
  }
}

void PackLibrary::TellProblems(std::function<void(const PackProblem&)> listener) {
  const std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

std::vector<PackProblem> PackLibrary::Problems() const {
  const std::lock_guard lock(mutex_);
  // Returns a copy, which stays valid while Find adds further problems.
  return problems_;
}

std::vector<std::string> PackLibrary::Parts() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> parts;
  for (const auto& [name, file] : devices_) parts.push_back(name);
  return parts;
}

}  // namespace p18dis
