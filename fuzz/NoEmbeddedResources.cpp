#include "platform/Resources.h"

// The fuzz targets link the resource lookup, which refers to the embedded table; they embed
// nothing.
constinit const std::span<const TEmbeddedResource> EmbeddedResources{};
