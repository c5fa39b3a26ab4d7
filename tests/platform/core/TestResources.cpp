/*
 * Tests the resource registry: RegisterResource adds bytes under a type and name, FindResource
 * looks them up, and UnregisterResources drops what was added at run time. Resources embedded by
 * the build are found the same way but stay for the whole run. The registry is shared by the whole
 * process, which is why the fixture clears it around each test.
 */
#include "core/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view Text) {
    return {Text.begin(), Text.end()};
}

// Copies the bytes a lookup points to, so that EXPECT_EQ compares contents.
std::vector<std::uint8_t> Copy(TResourceBytes Data) {
    return {Data.begin(), Data.end()};
}

// Every test starts and ends with an empty run-time registry.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { UnregisterResources(); }
    void TearDown() override { UnregisterResources(); }
};

TEST_F(ResourcesTest, FindsRegisteredResourceByTypeAndName) {
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("layout"));
    // The same name under another type is a separate resource and must not replace the first.
    RegisterResource(RT_ICON, "LAYOUT", Bytes("icon"));

    auto Layout = FindResource(RT_RCDATA, "LAYOUT");
    ASSERT_TRUE(Layout);
    EXPECT_EQ(Copy(*Layout), Bytes("layout"));
    auto Icon = FindResource(RT_ICON, "LAYOUT");
    ASSERT_TRUE(Icon);
    EXPECT_EQ(Copy(*Icon), Bytes("icon"));
}

TEST_F(ResourcesTest, MissingResourceIsNotFound) {
    // The first lookup meets an empty registry; the later ones differ from the registered resource
    // in type or in name.
    EXPECT_FALSE(FindResource(RT_RCDATA, "LAYOUT"));
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("layout"));
    EXPECT_FALSE(FindResource(RT_GROUP_ICON, "LAYOUT"));
    EXPECT_FALSE(FindResource(RT_RCDATA, "LAYOUT2"));
    EXPECT_FALSE(FindResource(RT_RCDATA, ""));
}

TEST_F(ResourcesTest, NamesCompareExactly) {
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("layout"));
    // Near misses in case, length and surrounding blanks: a name is neither folded nor trimmed nor
    // matched by its beginning.
    for (const char* Name : {"layout", "Layout", "LAYOU", "LAYOUT ", " LAYOUT", "LAYOUT2"}) {
        SCOPED_TRACE(Name);
        EXPECT_FALSE(FindResource(RT_RCDATA, Name));
    }
    // A view that is not terminated where the name ends still matches on its own length.
    std::string_view Prefix = std::string_view("LAYOUTX").substr(0, 6);
    EXPECT_TRUE(FindResource(RT_RCDATA, Prefix));
}

TEST_F(ResourcesTest, LatestRegistrationWins) {
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("first"));
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("second"));

    auto Found = FindResource(RT_RCDATA, "LAYOUT");
    ASSERT_TRUE(Found);
    EXPECT_EQ(Copy(*Found), Bytes("second"));
}

TEST_F(ResourcesTest, RegistrationCopiesTheBytes) {
    std::vector<std::uint8_t> Source = Bytes("layout");
    RegisterResource(RT_RCDATA, "LAYOUT", Source);
    // Overwrites the source at its old size; a registry that only kept a view of it would now
    // return x characters.
    Source.assign(Source.size(), 'x');

    auto Found = FindResource(RT_RCDATA, "LAYOUT");
    ASSERT_TRUE(Found);
    EXPECT_EQ(Copy(*Found), Bytes("layout"));
}

TEST_F(ResourcesTest, FoundBytesStayValidWhileMoreAreRegistered) {
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("layout"));
    auto Found = FindResource(RT_RCDATA, "LAYOUT");
    ASSERT_TRUE(Found);
    // A thousand additions make a growing container move its elements, which must not move the
    // bytes that Found points to.
    for (int Index = 0; Index < 1000; ++Index)
        RegisterResource(RT_ICON, std::to_string(Index), Bytes("image"));

    EXPECT_EQ(Copy(*Found), Bytes("layout"));
}

TEST_F(ResourcesTest, EmptyResourceIsFound) {
    RegisterResource(RT_RCDATA, "EMPTY", {});

    auto Found = FindResource(RT_RCDATA, "EMPTY");
    // An empty resource differs from a missing one: the result holds a value, and that value has
    // length 0.
    ASSERT_TRUE(Found);
    EXPECT_TRUE(Found->empty());
}

TEST_F(ResourcesTest, UnregisterForgetsRegisteredResources) {
    RegisterResource(RT_RCDATA, "LAYOUT", Bytes("layout"));
    UnregisterResources();
    EXPECT_FALSE(FindResource(RT_RCDATA, "LAYOUT"));
}

// The build embeds two fixtures in this test: a small file and an empty one.
TEST_F(ResourcesTest, RegisteredResourceShadowsEmbeddedOneUntilUnregistered) {
    ASSERT_EQ(EmbeddedResources.size(), 2U);
    for (const TEmbeddedResource& Embedded : EmbeddedResources) {
        SCOPED_TRACE(Embedded.Name);
        auto Found = FindResource(Embedded.Type, Embedded.Name);
        ASSERT_TRUE(Found);
        EXPECT_EQ(Copy(*Found), Copy(Embedded.Data));

        RegisterResource(Embedded.Type, Embedded.Name, Bytes("shadow"));
        Found = FindResource(Embedded.Type, Embedded.Name);
        ASSERT_TRUE(Found);
        EXPECT_EQ(Copy(*Found), Bytes("shadow"));

        // Removes the shadow only; the embedded resource becomes visible again.
        UnregisterResources();
        Found = FindResource(Embedded.Type, Embedded.Name);
        ASSERT_TRUE(Found);
        // Compares addresses and not contents: the lookup hands out the embedded bytes themselves,
        // not a copy.
        EXPECT_EQ(Found->data(), Embedded.Data.data());
    }
}

} // namespace
