#include "BuildFiles.h"

#include "core/ESystemError.h"
#include "core/THandle.h"
#include "core/TSystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A temporary file beside the output that is removed again unless it was renamed into place.
class TTemporaryOutput {
public:
    explicit TTemporaryOutput(const std::string& FinalPath)
        : FinalPath_(FinalPath), Path_(FinalPath + ".XXXXXX") {
        // mkstemp overwrites the X's even when it fails, so the message names the template.
        const std::string Template = Path_;
        File_ = THandle(::mkstemp(Path_.data()));
        if (!File_.IsOpen())
            throw ESystemError("mkstemp(" + Template + ")");
        Created_ = true;
        // mkstemp makes the file private; a build output is as readable as any other.
        if (::fchmod(File_.Get(), 0644) != 0)
            throw ESystemError("fchmod(" + Path_ + ")");
    }
    TTemporaryOutput(const TTemporaryOutput&) = delete;
    TTemporaryOutput& operator=(const TTemporaryOutput&) = delete;
    ~TTemporaryOutput() {
        File_.Close();
        if (Created_)
            ::unlink(Path_.c_str());
    }

    void Write(const char* Data, std::size_t Size) {
        std::size_t Done = 0;
        while (Done < Size) {
            const ssize_t Count = ::write(File_.Get(), Data + Done, Size - Done);
            if (Count < 0) {
                if (errno == EINTR)
                    continue;
                throw ESystemError("write(" + Path_ + ")");
            }
            Done += static_cast<std::size_t>(Count);
        }
    }

    void Commit() {
        // A failing close can be the first report of a failed write, so it is checked here.
        if (::close(File_.Release()) != 0)
            throw ESystemError("close(" + Path_ + ")");
        if (::rename(Path_.c_str(), FinalPath_.c_str()) != 0)
            throw ESystemError("rename(" + Path_ + ", " + FinalPath_ + ")");
        Created_ = false;
    }

private:
    std::string FinalPath_;
    std::string Path_;
    THandle File_;
    bool Created_ = false;
};

void Replace(const std::string& Path, const char* Data, std::size_t Size) {
    TTemporaryOutput Output(Path);
    Output.Write(Data, Size);
    Output.Commit();
}

} // namespace

std::string ReadWholeFile(const std::string& Path) {
    THandle File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!File.IsOpen())
        throw ESystemError("open(" + Path + ")");
    std::string Text;
    char Buffer[65536];
    for (;;) {
        const ssize_t Count = ReadUninterrupted(File.Get(), Buffer, sizeof Buffer);
        if (Count < 0)
            throw ESystemError("read(" + Path + ")");
        if (Count == 0)
            return Text;
        Text.append(Buffer, static_cast<std::size_t>(Count));
    }
}

void ReplaceFile(const std::string& Path, std::span<const std::uint8_t> Bytes) {
    Replace(Path, reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
}

void ReplaceFile(const std::string& Path, const std::string& Text) {
    Replace(Path, Text.data(), Text.size());
}
