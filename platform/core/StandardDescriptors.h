#pragma once

// Makes sure descriptors 0, 1 and 2 are open, as trusted programs do before anything else: each
// one that is closed is opened on the null device. Otherwise the next file or socket opened (the X
// connection, say) would become standard error, and a warning written there would land in it.
// Throws ESystemError when the null device cannot be opened.
void OpenStandardDescriptors();
