// USB descriptors where no code runs: the device descriptor, configuration
// descriptors with the interface, endpoint and class descriptors their
// total length holds, string descriptors (UTF-16 text, or the languages)
// and HID report descriptors, each at any byte address.
#pragma once

#include "model/program.h"

namespace p18dis {

// Marks the items that descriptors cover as data, and notes each
// descriptor where it starts.
void FindUsbDescriptors(Program& program);

}  // namespace p18dis
