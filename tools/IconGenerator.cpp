// Draws the program's icon at every size it ships and writes it as icon resources.
//
// Usage: icon-generator <output-folder>
//
// Writes 1.png (256 pixels), 2.bmp to 6.bmp (128, 64, 48, 32 and 16 pixels, in the bitmap form an
// icon resource stores: a 40-byte header with the height doubled, 32-bit BGRA rows bottom-up, then
// a 1-bit transparency mask) and MAINICON.grp, the group directory listing them as images 1 to 6.
//
// The picture is a blue rounded square holding a small network: a computer joined by a cable to
// three more below it. Each size is drawn from paths with its edges on whole pixels, and cables
// thicker at small sizes, so that even 16 pixels stay sharp. The output depends on nothing but
// this code, so every build writes the same bytes.

#include "BuildFiles.h"
#include "core/ESystemError.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

void MakeFolder(const std::string& Path) {
    if (::mkdir(Path.c_str(), 0755) < 0 && errno != EEXIST)
        throw ESystemError("mkdir(" + Path + ")");
}

// Owners of the Cairo objects.
class TSurface {
public:
    explicit TSurface(int Size) : Surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size)) {
        if (cairo_surface_status(Surface_) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("cairo_image_surface_create: ") +
                                     cairo_status_to_string(cairo_surface_status(Surface_)));
    }
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;
    ~TSurface() { cairo_surface_destroy(Surface_); }

    [[nodiscard]] cairo_surface_t* Get() const { return Surface_; }

private:
    cairo_surface_t* Surface_;
};

class TContext {
public:
    explicit TContext(const TSurface& Surface) : Context_(cairo_create(Surface.Get())) {}
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;
    ~TContext() { cairo_destroy(Context_); }

    [[nodiscard]] cairo_t* Get() const { return Context_; }
    void Check() const {
        if (cairo_status(Context_) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("drawing the icon: ") +
                                     cairo_status_to_string(cairo_status(Context_)));
    }

private:
    cairo_t* Context_;
};

class TPattern {
public:
    explicit TPattern(cairo_pattern_t* Pattern) : Pattern_(Pattern) {}
    TPattern(const TPattern&) = delete;
    TPattern& operator=(const TPattern&) = delete;
    ~TPattern() { cairo_pattern_destroy(Pattern_); }

    [[nodiscard]] cairo_pattern_t* Get() const { return Pattern_; }

private:
    cairo_pattern_t* Pattern_;
};

struct TRect {
    double X0, Y0, X1, Y1;
};

void RoundedRect(cairo_t* Cr, const TRect& R, double Radius) {
    Radius = std::min({Radius, (R.X1 - R.X0) / 2, (R.Y1 - R.Y0) / 2});
    if (Radius <= 0) {
        cairo_rectangle(Cr, R.X0, R.Y0, R.X1 - R.X0, R.Y1 - R.Y0);
        return;
    }
    constexpr double Quarter = std::numbers::pi / 2;
    cairo_new_sub_path(Cr);
    cairo_arc(Cr, R.X1 - Radius, R.Y0 + Radius, Radius, -Quarter, 0);
    cairo_arc(Cr, R.X1 - Radius, R.Y1 - Radius, Radius, 0, Quarter);
    cairo_arc(Cr, R.X0 + Radius, R.Y1 - Radius, Radius, Quarter, 2 * Quarter);
    cairo_arc(Cr, R.X0 + Radius, R.Y0 + Radius, Radius, 2 * Quarter, 3 * Quarter);
    cairo_close_path(Cr);
}

struct TColour {
    double R, G, B;
};

constexpr TColour Rgb(std::uint32_t Value) {
    return {((Value >> 16) & 0xff) / 255.0, ((Value >> 8) & 0xff) / 255.0, (Value & 0xff) / 255.0};
}

constexpr TColour BackgroundTop = Rgb(0x2b7de9);
constexpr TColour BackgroundBottom = Rgb(0x1450b4);
constexpr TColour Rim = Rgb(0x0d3a85);
constexpr TColour White = Rgb(0xffffff);
constexpr TColour Screen = Rgb(0x2b7de9);

void SetColour(cairo_t* Cr, const TColour& Colour) {
    cairo_set_source_rgb(Cr, Colour.R, Colour.G, Colour.B);
}

// Where everything goes at one size, in pixels. Every edge lies on a whole pixel, so that nothing
// is smeared across two.
struct TLayout {
    TRect Square;
    double Radius = 0;        // of the square's corners
    double RimWidth = 0;      // the darker edge inside the square
    TRect Top;                // the computer at the top
    std::vector<TRect> Nodes; // the computers below it, joined to it by the cable
    double CableWidth = 0;
    double BusY0 = 0, BusY1 = 0; // the cable across, above the computers below
    double Corner = 0;           // the computers' corner radius
    double Bezel = 0;            // the white frame around each screen; 0 draws solid boxes
};

// A band Width pixels wide centred on Centre, with both edges on whole pixels.
std::pair<double, double> Band(double Centre, double Width) {
    double Start = std::round(Centre - Width / 2);
    return {Start, Start + Width};
}

// Sizes from 32 pixels up follow one set of proportions: a computer on top and three below.
TLayout ProportionalLayout(int Size) {
    const double S = Size;
    auto At = [S](double Fraction) { return std::round(Fraction * S); };
    TLayout L;
    const double Margin = std::max(1.0, At(0.04));
    L.Square = {Margin, Margin, S - Margin, S - Margin};
    L.Radius = S * 0.18;
    L.RimWidth = std::max(1.0, std::round(S / 64));
    const auto [TopX0, TopX1] = Band(S / 2, At(0.36));
    L.Top = {TopX0, At(0.17), TopX1, At(0.43)};
    const double NodeWidth = At(0.22);
    for (double Centre : {0.225, 0.5, 0.775}) {
        const auto [X0, X1] = Band(Centre * S, NodeWidth);
        L.Nodes.push_back({X0, At(0.64), X1, At(0.83)});
    }
    // Small icons get relatively thicker cables, or they would fade into the background.
    L.CableWidth = std::max(2.0, At(0.055));
    std::tie(L.BusY0, L.BusY1) = Band(At(0.545), L.CableWidth);
    L.Corner = Size >= 48 ? S * 0.035 : 0;
    L.Bezel = std::max(2.0, At(0.035));
    return L;
}

// At 16 pixels three computers below would run together, so the smallest icon is laid out pixel
// by pixel, with two below and the square filling the whole icon.
TLayout SmallLayout() {
    TLayout L;
    L.Square = {0, 0, 16, 16};
    L.Radius = 3;
    L.RimWidth = 1;
    L.Top = {5, 2, 11, 6};
    L.Nodes = {{2, 11, 6, 14}, {10, 11, 14, 14}};
    L.CableWidth = 2;
    L.BusY0 = 8;
    L.BusY1 = 9;
    L.Bezel = 1;
    return L;
}

void DrawIcon(cairo_t* Cr, const TLayout& L) {
    // The background: a rounded square with a gentle top-to-bottom shade and a darker rim, so that
    // it stands out on light and dark panels alike.
    RoundedRect(Cr, L.Square, L.Radius);
    TPattern Shade(cairo_pattern_create_linear(0, L.Square.Y0, 0, L.Square.Y1));
    cairo_pattern_add_color_stop_rgb(Shade.Get(), 0, BackgroundTop.R, BackgroundTop.G, BackgroundTop.B);
    cairo_pattern_add_color_stop_rgb(Shade.Get(), 1, BackgroundBottom.R, BackgroundBottom.G,
                                     BackgroundBottom.B);
    cairo_set_source(Cr, Shade.Get());
    cairo_fill_preserve(Cr);
    // Half of a stroke twice as wide lies inside the clip, which keeps the rim within the square.
    cairo_save(Cr);
    cairo_clip(Cr);
    RoundedRect(Cr, L.Square, L.Radius);
    SetColour(Cr, Rim);
    cairo_set_line_width(Cr, 2 * L.RimWidth);
    cairo_stroke(Cr);
    cairo_restore(Cr);

    // The cable, as filled bands so that its edges fall on whole pixels: down from the top
    // computer, across, and down to each computer below.
    SetColour(Cr, White);
    auto Drop = [&](const TRect& Node) { return Band((Node.X0 + Node.X1) / 2, L.CableWidth); };
    const auto [StemX0, StemX1] = Drop(L.Top);
    cairo_rectangle(Cr, StemX0, L.Top.Y1, StemX1 - StemX0, L.BusY1 - L.Top.Y1);
    const double BusX0 = Drop(L.Nodes.front()).first;
    const double BusX1 = Drop(L.Nodes.back()).second;
    cairo_rectangle(Cr, BusX0, L.BusY0, BusX1 - BusX0, L.BusY1 - L.BusY0);
    for (const TRect& Node : L.Nodes) {
        const auto [X0, X1] = Drop(Node);
        cairo_rectangle(Cr, X0, L.BusY0, X1 - X0, Node.Y0 - L.BusY0);
    }
    cairo_fill(Cr);

    RoundedRect(Cr, L.Top, L.Corner);
    for (const TRect& Node : L.Nodes)
        RoundedRect(Cr, Node, L.Corner);
    cairo_fill(Cr);

    // Screens make the boxes read as computers where there are enough pixels for them.
    if (L.Bezel > 0) {
        SetColour(Cr, Screen);
        auto ScreenOf = [&](const TRect& R) {
            RoundedRect(Cr, {R.X0 + L.Bezel, R.Y0 + L.Bezel, R.X1 - L.Bezel, R.Y1 - L.Bezel}, L.Corner / 2);
        };
        ScreenOf(L.Top);
        for (const TRect& Node : L.Nodes)
            ScreenOf(Node);
        cairo_fill(Cr);
    }
}

// Draws one size. Cairo keeps the pixels premultiplied, as native-endian 32-bit ARGB words.
void Draw(const TSurface& Surface, int Size) {
    TContext Context(Surface);
    DrawIcon(Context.Get(), Size > 16 ? ProportionalLayout(Size) : SmallLayout());
    Context.Check();
    cairo_surface_flush(Surface.Get());
}

cairo_status_t AppendBytes(void* Closure, const unsigned char* Data, unsigned int Length) {
    auto* Bytes = static_cast<std::vector<std::uint8_t>*>(Closure);
    Bytes->insert(Bytes->end(), Data, Data + Length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> MakePng(int Size) {
    TSurface Surface(Size);
    Draw(Surface, Size);
    std::vector<std::uint8_t> Bytes;
    cairo_status_t Status = cairo_surface_write_to_png_stream(Surface.Get(), AppendBytes, &Bytes);
    if (Status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo_surface_write_to_png_stream: ") +
                                 cairo_status_to_string(Status));
    return Bytes;
}

void PutU16(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
    Bytes.push_back(static_cast<std::uint8_t>(Value));
    Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

void PutU32(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
    PutU16(Bytes, Value & 0xffff);
    PutU16(Bytes, Value >> 16);
}

std::uint8_t Unpremultiply(std::uint32_t Channel, std::uint32_t Alpha) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (Channel * 255 + Alpha / 2) / Alpha));
}

std::vector<std::uint8_t> MakeBitmap(int Size) {
    TSurface Surface(Size);
    Draw(Surface, Size);
    const unsigned char* Data = cairo_image_surface_get_data(Surface.Get());
    const std::size_t Stride = static_cast<std::size_t>(cairo_image_surface_get_stride(Surface.Get()));
    const std::size_t Side = static_cast<std::size_t>(Size);
    const std::size_t MaskStride = (Side + 31) / 32 * 4;

    std::vector<std::uint8_t> Bytes;
    PutU32(Bytes, 40);
    PutU32(Bytes, Side);
    PutU32(Bytes, 2 * Side); // the colour rows and the mask rows together
    PutU16(Bytes, 1);        // planes
    PutU16(Bytes, 32);       // bits a pixel
    PutU32(Bytes, 0);        // no compression
    PutU32(Bytes, static_cast<std::uint32_t>(Side * Side * 4 + MaskStride * Side));
    PutU32(Bytes, 0); // pixels a metre, horizontally and vertically: not given
    PutU32(Bytes, 0);
    PutU32(Bytes, 0); // no colour table
    PutU32(Bytes, 0);

    auto PixelAt = [&](std::size_t X, std::size_t Y) {
        std::uint32_t Word;
        std::memcpy(&Word, Data + Y * Stride + X * 4, sizeof Word);
        return Word;
    };
    // Bitmap rows run bottom to top; the colours are stored straight, not premultiplied.
    for (std::size_t Row = Side; Row-- > 0;) {
        for (std::size_t X = 0; X < Side; ++X) {
            std::uint32_t Word = PixelAt(X, Row);
            std::uint32_t A = Word >> 24;
            if (A == 0) {
                PutU32(Bytes, 0);
                continue;
            }
            Bytes.push_back(Unpremultiply(Word & 0xff, A));
            Bytes.push_back(Unpremultiply((Word >> 8) & 0xff, A));
            Bytes.push_back(Unpremultiply((Word >> 16) & 0xff, A));
            Bytes.push_back(static_cast<std::uint8_t>(A));
        }
    }
    // The mask marks fully transparent pixels with a 1, most significant bit first.
    for (std::size_t Row = Side; Row-- > 0;) {
        std::vector<std::uint8_t> MaskRow(MaskStride, 0);
        for (std::size_t X = 0; X < Side; ++X) {
            if ((PixelAt(X, Row) >> 24) == 0)
                MaskRow[X / 8] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
        }
        Bytes.insert(Bytes.end(), MaskRow.begin(), MaskRow.end());
    }
    return Bytes;
}

void Run(const std::string& Folder) {
    constexpr int Sizes[] = {256, 128, 64, 48, 32, 16};
    MakeFolder(Folder);

    std::vector<std::uint8_t> Group;
    PutU16(Group, 0); // reserved
    PutU16(Group, 1); // an icon, not a cursor
    PutU16(Group, std::size(Sizes));
    for (std::size_t Index = 0; Index < std::size(Sizes); ++Index) {
        const int Size = Sizes[Index];
        const std::uint16_t Id = static_cast<std::uint16_t>(Index + 1);
        // The largest image is stored as a PNG, which is what keeps 256 pixels small.
        std::vector<std::uint8_t> Image = Size == 256 ? MakePng(Size) : MakeBitmap(Size);
        ReplaceFile(Folder + "/" + std::to_string(Id) + (Size == 256 ? ".png" : ".bmp"), Image);

        Group.push_back(static_cast<std::uint8_t>(Size == 256 ? 0 : Size));
        Group.push_back(static_cast<std::uint8_t>(Size == 256 ? 0 : Size));
        Group.push_back(0); // colour count: not a palette image
        Group.push_back(0); // reserved
        PutU16(Group, 1);   // planes
        PutU16(Group, 32);  // bits a pixel
        PutU32(Group, static_cast<std::uint32_t>(Image.size()));
        PutU16(Group, Id);
    }
    ReplaceFile(Folder + "/MAINICON.grp", Group);
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 2) {
        std::fprintf(stderr, "usage: icon-generator <output-folder>\n");
        return 2;
    }
    try {
        Run(Argv[1]);
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "icon-generator: %s\n", Error.what());
        return 1;
    }
}
