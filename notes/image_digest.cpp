#include "notes/image_digest.h"

#include <algorithm>
#include <optional>

namespace p18dis {
namespace {

// FNV-1a: a change to any byte changes the digest; no foe forges notes.
constexpr std::uint64_t kOffset64 = 0xCBF29CE484222325;
constexpr std::uint64_t kPrime64 = 0x100000001B3;
constexpr std::uint32_t kOffset32 = 0x811C9DC5;
constexpr std::uint32_t kPrime32 = 0x01000193;

template <typename Digest>
void Mix(Digest& digest, std::uint8_t byte, Digest prime) {
  digest = (digest ^ byte) * prime;
}

template <typename Digest>
void MixAddress(Digest& digest, std::uint32_t address, Digest prime) {
  for (int shift = 0; shift < 32; shift += 8) Mix(digest, static_cast<std::uint8_t>(address >> shift), prime);
}

}  // namespace

std::uint64_t ImageDigest(const MemoryImage& image) {
  std::uint64_t digest = kOffset64;
  // The address of each run of bytes, then its bytes.
  std::optional<std::uint32_t> next;
  for (std::optional<std::uint32_t> at = image.NextDefined(0); at; at = image.NextDefined(*at + 1)) {
    if (next != at) MixAddress(digest, *at, kPrime64);
    Mix(digest, *image.At(*at), kPrime64);
    next = *at + 1;
    if (*at == UINT32_MAX) break;
  }
  return digest;
}

Fingerprint RangeFingerprint(const MemoryImage& image, ByteAddress begin, ByteAddress end) {
  std::uint32_t digest = kOffset32;
  for (std::uint32_t at = begin.Value(); at < end.Value(); ++at) {
    const std::optional<std::uint8_t> byte = image.At(at);
    // A byte the image lacks differs from every byte it may hold.
    Mix(digest, byte ? *byte : 0, kPrime32);
    Mix(digest, byte ? 1 : 0, kPrime32);
  }
  return {begin, end, digest};
}

Fingerprint WordFingerprint(const MemoryImage& image, ByteAddress address) {
  const ByteAddress word = WordStart(address);
  return RangeFingerprint(image, word, word + kBytesPerWord);
}

std::vector<Fingerprint> FingerprintsOf(const Notes& notes, const MemoryImage& image) {
  std::vector<Fingerprint> prints;
  for (const NameNote& name : notes.names) prints.push_back(WordFingerprint(image, name.at));
  for (const CommentNote& comment : notes.comments) prints.push_back(WordFingerprint(image, comment.at));
  for (const MarkNote& mark : notes.marks) prints.push_back(RangeFingerprint(image, mark.begin, mark.end));
  const auto span = [](const Fingerprint& print) { return std::pair(print.begin, print.end); };
  std::ranges::sort(prints, {}, span);
  prints.erase(std::unique(prints.begin(), prints.end()), prints.end());
  return prints;
}

void Stamp(Notes& notes, const MemoryImage& image) {
  const std::uint64_t digest = ImageDigest(image);
  const bool changed = notes.image && *notes.image != digest;
  std::vector<Fingerprint> prints = FingerprintsOf(notes, image);
  bool stale = false;
  for (Fingerprint& print : prints) {
    const auto then = std::ranges::find_if(
        notes.fingerprints, [&](const Fingerprint& old) { return old.begin == print.begin && old.end == print.end; });
    if (changed && then != notes.fingerprints.end() && *then != print) {
      print = *then;
      stale = true;
    }
  }
  notes.fingerprints = std::move(prints);
  if (!stale) notes.image = digest;
}

}  // namespace p18dis
