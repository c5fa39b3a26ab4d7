#include "toolkit/IconPixbufs.h"

#include "core/Exceptions.h"

#include <new>
#include <string>

namespace {

[[noreturn]] void ThrowInvalid(const std::string& Message) {
    throw EInvalidGraphic(Message);
}

// Owns a GError that a GLib call may set.
class TErrorOwner {
public:
    TErrorOwner() = default;
    TErrorOwner(const TErrorOwner&) = delete;
    TErrorOwner& operator=(const TErrorOwner&) = delete;
    ~TErrorOwner() {
        if (Error_)
            g_error_free(Error_);
    }

    [[nodiscard]] GError** Out() { return &Error_; }
    [[nodiscard]] std::string Message() const {
        return Error_ && Error_->message ? Error_->message : "unknown error";
    }

private:
    GError* Error_ = nullptr;
};

// A pixbuf loader must be closed before its last reference goes, even when loading failed, or
// GdkPixbuf warns about it; this owner closes it if the decoder did not get that far.
class TLoaderOwner {
public:
    explicit TLoaderOwner(GdkPixbufLoader* Loader) : Loader_(Loader) {}
    TLoaderOwner(const TLoaderOwner&) = delete;
    TLoaderOwner& operator=(const TLoaderOwner&) = delete;
    ~TLoaderOwner() {
        if (!Closed_)
            gdk_pixbuf_loader_close(Loader_.Get(), nullptr);
    }

    [[nodiscard]] GdkPixbufLoader* Get() const { return Loader_.Get(); }
    [[nodiscard]] bool Close(GError** Error) {
        Closed_ = true;
        return gdk_pixbuf_loader_close(Loader_.Get(), Error);
    }

private:
    TGObjectRef<GdkPixbufLoader> Loader_;
    bool Closed_ = false;
};

TGObjectRef<GdkPixbuf> DecodePng(TResourceBytes Image, const TIconImageHeader& Header) {
    TErrorOwner Error;
    GdkPixbufLoader* NewLoader = gdk_pixbuf_loader_new_with_type("png", Error.Out());
    if (!NewLoader)
        ThrowInvalid("PNG icon images cannot be decoded: " + Error.Message());
    TLoaderOwner Loader(NewLoader);
    if (!gdk_pixbuf_loader_write(Loader.Get(), Image.data(), Image.size(), Error.Out()))
        ThrowInvalid("The PNG icon image cannot be decoded: " + Error.Message());
    if (!Loader.Close(Error.Out()))
        ThrowInvalid("The PNG icon image cannot be decoded: " + Error.Message());

    GdkPixbuf* Pixbuf = gdk_pixbuf_loader_get_pixbuf(Loader.Get());
    if (!Pixbuf)
        ThrowInvalid("The PNG icon image holds no picture.");
    const int Channels = gdk_pixbuf_get_n_channels(Pixbuf);
    if (gdk_pixbuf_get_colorspace(Pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(Pixbuf) != 8 || Channels != (gdk_pixbuf_get_has_alpha(Pixbuf) ? 4 : 3))
        ThrowInvalid("The PNG icon image was decoded to an unexpected pixel format.");
    if (gdk_pixbuf_get_width(Pixbuf) != Header.Width || gdk_pixbuf_get_height(Pixbuf) != Header.Height)
        ThrowInvalid("The PNG icon image was decoded to another size than its header gives.");
    // The loader drops its own reference when it goes; ours keeps the pixels.
    return TGObjectRef<GdkPixbuf>(GDK_PIXBUF(g_object_ref(Pixbuf)));
}

TGObjectRef<GdkPixbuf> DecodeBitmap(TResourceBytes Image, const TIconImageHeader& Header) {
    TGObjectRef<GdkPixbuf> Pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, Header.Width, Header.Height));
    if (!Pixbuf.Get())
        throw std::bad_alloc();
    const auto Stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(Pixbuf.Get()));
    DecodeIconBitmap(Image, {gdk_pixbuf_get_pixels(Pixbuf.Get()), IconPixelBytes(Header, Stride)}, Stride);
    return Pixbuf;
}

TGObjectRef<GdkPixbuf> Decode(TResourceBytes Image, const TIconImageHeader& Header) {
    return Header.Kind == TIconImageKind::Png ? DecodePng(Image, Header) : DecodeBitmap(Image, Header);
}

} // namespace

TGObjectRef<GdkPixbuf> DecodeIconImage(TResourceBytes Image) {
    return Decode(Image, ReadIconImageHeader(Image));
}

std::vector<TGObjectRef<GdkPixbuf>> DecodeIconGroup(std::string_view Name,
                                                    std::span<const TIconGroupImage> Images) {
    std::vector<TGObjectRef<GdkPixbuf>> Pixbufs;
    Pixbufs.reserve(Images.size());
    for (const TIconGroupImage& Image : Images) {
        try {
            Pixbufs.push_back(Decode(Image.Data, Image.Header));
        } catch (const EInvalidGraphic& Error) {
            ThrowInvalid("The icon \"" + std::string(Name) + "\" cannot be loaded. Image " +
                         std::to_string(Image.Entry.Id) + ": " + Error.what());
        }
    }
    return Pixbufs;
}
