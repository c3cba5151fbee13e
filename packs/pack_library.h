// The device packs p18dis reads, and the parts they hold: packs named on
// the command line or in P18DIS_PACKS (a device file, a pack's folder, an
// .atpack archive, or a folder that holds packs, searched below), else
// those in the places MPLAB X keeps them. Where several versions of a
// pack hold a part, the newest wins.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packs/pack_device.h"

namespace p18dis {

// A fault of a pack, as the user reads it: the file (an archive's member
// after the archive), the line where there is one, and what is wrong.
struct PackProblem {
  std::string file;
  std::size_t line = 0;
  std::string message;

  // "FILE:LINE: MESSAGE", or "FILE: MESSAGE".
  std::string Text() const;
};

// A part's device file in a pack, read.
struct PackPart {
  std::shared_ptr<const PackDevice> device;
  // The pack and its version as a reader names them ("PIC18F-Q_DFP
  // 1.28.451"); empty for a device file named alone.
  std::string pack;
  std::string file;  // the device file, as messages name it
};

class PackLibrary {
 public:
  // No packs at all.
  PackLibrary() = default;
  // The packs in `places`: device files, packs' folders, .atpack files,
  // and folders searched below for those.
  explicit PackLibrary(const std::vector<std::filesystem::path>& places);

  // The places p18dis reads packs from: those `named` (by --pack, or the
  // window's setting), and those `listed` lists (P18DIS_PACKS, separated by
  // ':'; null when it is not set). Without either, and with `search`, the
  // places MPLAB X keeps packs in under `home`; an empty list turns that
  // search off.
  static std::vector<std::filesystem::path> Places(std::vector<std::filesystem::path> named, const char* listed,
                                                   bool search, const std::filesystem::path& home);

  // The part called `name` (18F57Q43, as parts are written) in the newest
  // pack that holds it, read; none when no pack holds it, or its file is
  // faulty (a problem then says why). Safe to call from several threads.
  std::optional<PackPart> Find(std::string_view name);
  // The parts the packs hold, as parts are written, in name order.
  std::vector<std::string> Parts() const;
  // What was wrong with the packs looked at so far.
  std::vector<PackProblem> Problems() const;
  // Tells `listener` of each problem found from now on, as it is found:
  // a part's file is read when it is first asked for.
  void TellProblems(std::function<void(const PackProblem&)> listener);
  bool Empty() const { return devices_.empty(); }
  // Every file the packs are read from: device files, and archives.
  const std::vector<std::filesystem::path>& Files() const { return files_; }

 private:
  // Where a part's device file lies: a file, or a member of an archive.
  struct DeviceFile {
    std::filesystem::path path;
    std::string member;  // inside the .atpack at `path`, or empty
    std::string pack;
    std::string version;
  };
  void AddPlace(const std::filesystem::path& place, int depth);
  void AddPackFolder(const std::filesystem::path& folder);
  void AddArchive(const std::filesystem::path& archive);
  void AddDevice(std::string_view fileName, DeviceFile file);

  mutable std::mutex mutex_;                                // over the maps and the problems, which Find changes
  std::map<std::string, DeviceFile, std::less<>> devices_;  // by part name: the newest version's
  std::map<std::string, PackPart, std::less<>> read_;       // those read so far
  std::vector<PackProblem> problems_;
  std::function<void(const PackProblem&)> listener_;
  std::vector<std::filesystem::path> files_;  // set once, as the places are searched
};

// Whether pack version `a` is older than `b`, comparing each dotted
// number as a number: 1.3.36 is older than 1.28.451.
bool OlderVersion(std::string_view a, std::string_view b);

// The part a device file's name names: 18F57Q43 for PIC18F57Q43.PIC, in
// any case; none for another name.
std::optional<std::string> PartOfDeviceFile(std::string_view fileName);

}  // namespace p18dis
