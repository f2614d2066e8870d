#pragma once
// Counts the bytes held through operator new in this test program (the
// program replaces the global operator new and delete), so a test can
// measure the most an import holds at once. Works under AddressSanitizer,
// which a limit on the address space does not.

#include <cstddef>

namespace testing {

/// Bytes held now.
size_t heldBytes();
/// The most held since the last resetHeldPeak().
size_t heldPeak();
void resetHeldPeak();
/// From now on operator new throws std::bad_alloc rather than hold more
/// than `bytes` in all; SIZE_MAX lifts the limit.
void limitHeld(size_t bytes);

}  // namespace testing
