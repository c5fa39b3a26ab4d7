#include "core/Resources.h"

#include <deque>
#include <vector>

namespace {

struct TRegisteredResource {
    std::uint16_t Type;
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};

// The resources registered at run time, oldest first. A deque never moves its elements when one is
// added, so the bytes FindResource handed out stay where they are until UnregisterResources. The
// program is single-threaded, so the registry needs no lock.
std::deque<TRegisteredResource>& Registry() {
    static std::deque<TRegisteredResource> Resources;
    return Resources;
}

} // namespace

void RegisterResource(std::uint16_t Type, std::string_view Name, TResourceBytes Data) {
    Registry().push_back({Type, std::string(Name), std::vector<std::uint8_t>(Data.begin(), Data.end())});
}

void UnregisterResources() {
    Registry().clear();
}

std::optional<TResourceBytes> FindResource(std::uint16_t Type, std::string_view Name) {
    const std::deque<TRegisteredResource>& Resources = Registry();
    // The newest registration wins, so a test or a caller can shadow an earlier one.
    for (auto It = Resources.rbegin(); It != Resources.rend(); ++It) {
        if (It->Type == Type && It->Name == Name)
            return TResourceBytes(It->Bytes);
    }
    for (const TEmbeddedResource& Resource : EmbeddedResources) {
        if (Resource.Type == Type && std::string_view(Resource.Name) == Name)
            return Resource.Data;
    }
    return std::nullopt;
}
