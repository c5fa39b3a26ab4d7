#pragma once

#include "core/IconGroup.h"
#include "toolkit/GObjectRef.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <span>
#include <string_view>
#include <vector>

// Turns icon images into pixbufs with no copy of their pixels in between: a PNG's pixbuf is the
// one GdkPixbuf's loader decoded it into (RGB, or RGBA when the image has an alpha channel), a
// bitmap is decoded straight into the pixel memory of a new RGBA pixbuf.

// Decodes one RT_ICON resource. Throws EInvalidGraphic on anything it cannot decode.
[[nodiscard]] TGObjectRef<GdkPixbuf> DecodeIconImage(TResourceBytes Image);

// Decodes the images FindIconGroup found for the group Name, in directory order. Throws
// EInvalidGraphic naming the group and the image that cannot be decoded.
[[nodiscard]] std::vector<TGObjectRef<GdkPixbuf>> DecodeIconGroup(std::string_view Name,
                                                                  std::span<const TIconGroupImage> Images);
