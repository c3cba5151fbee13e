// Digests of a memory image and of the bytes a note stands on, to tell
// whether the image is the one the notes were written for.
#pragma once

#include <cstdint>
#include <vector>

#include "base/address.h"
#include "hex/memory_image.h"
#include "model/notes.h"

namespace p18dis {

// Of every byte the image defines, with its address.
std::uint64_t ImageDigest(const MemoryImage& image);

// The bytes a note at `address` stands on: the word that holds it.
Fingerprint WordFingerprint(const MemoryImage& image, ByteAddress address);
// Those of bytes `begin` up to `end`, a byte the image lacks counted as such.
Fingerprint RangeFingerprint(const MemoryImage& image, ByteAddress begin, ByteAddress end);

// One for each note of `notes`, in address order, once each.
std::vector<Fingerprint> FingerprintsOf(const Notes& notes, const MemoryImage& image);

// Gives `notes` the digests of `image` and of the bytes each note stands
// on, to be written with them. A note that no longer held for the image
// keeps the digest of the bytes it was written for, and the notes the
// digest of the image they were, so that it still does not.
void Stamp(Notes& notes, const MemoryImage& image);

}  // namespace p18dis
