#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Resource types, numbered as the program file format of the icon resources numbers them.
enum TResourceType : std::uint16_t {
    RT_ICON = 3,
    RT_RCDATA = 10,
    RT_GROUP_ICON = 14,
};

// The types by the names that the build gives them (embed_resources, cmake/EmbedResources.cmake).
struct TResourceTypeName {
    std::string_view Name;
    TResourceType Type;
};
inline constexpr TResourceTypeName ResourceTypeNames[] = {
    {"RT_ICON", RT_ICON},
    {"RT_RCDATA", RT_RCDATA},
    {"RT_GROUP_ICON", RT_GROUP_ICON},
};

using TResourceBytes = std::span<const std::uint8_t>;

// One resource compiled into the program. Numbered resources (the images of an icon group) are
// named by their number in decimal: "1", "2", ...
struct TEmbeddedResource {
    std::uint16_t Type;
    const char* Name;
    TResourceBytes Data;
};

// The program's embedded resources; each executable defines this table in code generated at build
// time by embed_resources() (cmake/EmbedResources.cmake).
extern const std::span<const TEmbeddedResource> EmbeddedResources;

// Makes a resource known at run time; it is found before an embedded one of the same type and
// name. The bytes are copied.
void RegisterResource(std::uint16_t Type, std::string_view Name, TResourceBytes Data);
// Forgets every resource registered at run time.
void UnregisterResources();

// Looks a resource up: those registered at run time first, then the embedded ones.
// The bytes stay valid until UnregisterResources.
[[nodiscard]] std::optional<TResourceBytes> FindResource(std::uint16_t Type, std::string_view Name);
