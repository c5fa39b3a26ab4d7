// layoutc <input.layout> <output.stream>
//
// Compiles a readable layout description into the layout stream the program embeds. The output is
// written beside its final name and renamed into place, so a failed run leaves no partial file.

#include "platform/Exceptions.h"
#include "platform/LayoutStream.h"
#include "platform/THandle.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void FailSystemCall(const std::string& Call) {
    throw Exception(Call + ": " + std::strerror(errno));
}

std::string ReadFile(const std::string& Path) {
    THandle File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!File.IsOpen())
        FailSystemCall("open(" + Path + ")");
    std::string Text;
    char Buffer[65536];
    for (;;) {
        const ssize_t Count = ::read(File.Get(), Buffer, sizeof Buffer);
        if (Count < 0) {
            if (errno == EINTR)
                continue;
            FailSystemCall("read(" + Path + ")");
        }
        if (Count == 0)
            return Text;
        Text.append(Buffer, static_cast<std::size_t>(Count));
    }
}

// A temporary file beside the output that is removed again unless it was renamed into place.
class TTemporaryOutput {
  public:
    explicit TTemporaryOutput(const std::string& FinalPath)
        : FinalPath_(FinalPath), Path_(FinalPath + ".XXXXXX") {
        // mkstemp overwrites the X's even when it fails, so the message names the template.
        const std::string Template = Path_;
        File_ = THandle(::mkstemp(Path_.data()));
        if (!File_.IsOpen())
            FailSystemCall("mkstemp(" + Template + ")");
        Created_ = true;
        // mkstemp makes the file private; a build output is as readable as any other.
        if (::fchmod(File_.Get(), 0644) != 0)
            FailSystemCall("fchmod(" + Path_ + ")");
    }
    TTemporaryOutput(const TTemporaryOutput&) = delete;
    TTemporaryOutput& operator=(const TTemporaryOutput&) = delete;
    ~TTemporaryOutput() {
        File_.Close();
        if (Created_)
            ::unlink(Path_.c_str());
    }

    void Write(const std::vector<std::uint8_t>& Bytes) {
        std::size_t Done = 0;
        while (Done < Bytes.size()) {
            const ssize_t Count = ::write(File_.Get(), Bytes.data() + Done, Bytes.size() - Done);
            if (Count < 0) {
                if (errno == EINTR)
                    continue;
                FailSystemCall("write(" + Path_ + ")");
            }
            Done += static_cast<std::size_t>(Count);
        }
    }

    void Commit() {
        // A failing close can be the first report of a failed write, so it is checked here.
        if (::close(File_.Release()) != 0)
            FailSystemCall("close(" + Path_ + ")");
        if (::rename(Path_.c_str(), FinalPath_.c_str()) != 0)
            FailSystemCall("rename(" + Path_ + ", " + FinalPath_ + ")");
        Created_ = false;
    }

  private:
    std::string FinalPath_;
    std::string Path_;
    THandle File_;
    bool Created_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: layoutc <input.layout> <output.stream>\n");
        return 2;
    }
    const std::string Input = argv[1];
    try {
        const std::vector<std::uint8_t> Stream = WriteLayoutStream(ParseLayoutText(ReadFile(Input)));
        TTemporaryOutput Output(argv[2]);
        Output.Write(Stream);
        Output.Commit();
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "layoutc: %s: %s\n", Input.c_str(), Error.what());
        return 1;
    }
    return 0;
}
