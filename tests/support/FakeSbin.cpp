/*
 * Bind-mounts a temporary folder over /sbin inside a private mount namespace. FakeDir carries the
 * folder's path from entering to leaving, and the marker file, visible only through the mount,
 * lets WriteFakeIfconfig refuse to run before EnterFakeSbin has succeeded.
 */
#include "support/FakeSbin.h"

#include "core/ESystemError.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

std::string FakeDir;
const char* const Marker = "/sbin/.fake-sbin";

std::string Failed(const char* Call) {
    return ESystemError::Text(Call);
}

} // namespace

std::string EnterFakeSbin() {
    if (unshare(CLONE_NEWNS) != 0)
        return Failed("unshare");
    // Keep our mounts from propagating back into the machine's namespace.
    if (mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("mount --make-rprivate /");
    std::string Template = (std::filesystem::temp_directory_path() / "fake-sbin-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr)
        return Failed("mkdtemp");
    // Recorded before the bind mount, so LeaveFakeSbin can remove the folder even if that mount
    // fails.
    FakeDir = Template;
    if (mount(FakeDir.c_str(), "/sbin", "none", MS_BIND, nullptr) != 0)
        return Failed("mount --bind /sbin");
    std::ofstream(Marker).put('\n');
    return {};
}

void LeaveFakeSbin() {
    umount2("/sbin", MNT_DETACH);
    if (!FakeDir.empty())
        std::filesystem::remove_all(FakeDir);
    FakeDir.clear();
}

void WriteFakeIfconfig(const std::string& ScriptBody, unsigned Mode) {
    // Never write into the machine's own /sbin.
    if (!std::filesystem::exists(Marker))
        throw std::logic_error("/sbin is not the fake one");
    // Clears whatever an earlier call left, so a new file is created.
    std::filesystem::remove_all("/sbin/ifconfig");
    {
        // The inner scope closes the script before it can be run; Linux refuses to execute a file
        // still open for writing.
        std::ofstream Script("/sbin/ifconfig", std::ios::binary);
        Script << "#!/bin/sh\n" << ScriptBody << '\n';
    }
    chmod("/sbin/ifconfig", Mode);
}
