// Build-time icon converter: reads PNG renderings of the game's icon (8-bit
// RGBA, as rsvg-convert writes them) and writes a C++ source file with the
// window's icon property in the layout the X11 _NET_WM_ICON property takes:
// for each picture its width, its height, then its pixels row by row as
// 0xAARRGGBB (not premultiplied).
//
// Usage:
//   tol_icongen OUT.cpp ICON.png...
//
// A file that cannot be read, is not a PNG, or is not 8-bit RGBA without
// interlacing ends the converter with a message and status 1, so the build
// stops there.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "tol_icongen: %s\n", message.c_str());
    std::exit(1);
}

std::vector<uint8_t> read_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) fail("cannot open " + path);
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error) fail("cannot read " + path);
    return data;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// The predictor of the PNG "Paeth" filter.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Decodes an 8-bit RGBA, non-interlaced PNG: the IHDR header, the IDAT
// chunks joined into one zlib stream, and each row's filter undone.
Picture read_png(const std::string& path) {
    const std::vector<uint8_t> d = read_file(path);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (d.size() < 8 || std::memcmp(d.data(), signature, 8) != 0) fail(path + " is not a PNG");
    Picture pic;
    std::vector<uint8_t> compressed;
    for (size_t at = 8; at + 12 <= d.size();) {
        const uint32_t len = be32(&d[at]);
        if (at + 12 + size_t(len) > d.size()) fail(path + ": truncated chunk");
        const std::string type(reinterpret_cast<const char*>(&d[at + 4]), 4);
        const uint8_t* body = &d[at + 8];
        if (type == "IHDR") {
            if (len < 13) fail(path + ": short IHDR");
            pic.width = be32(body);
            pic.height = be32(body + 4);
            if (body[8] != 8 || body[9] != 6 || body[12] != 0) fail(path + " is not 8-bit RGBA without interlacing");
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), body, body + len);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + size_t(len);
    }
    if (pic.width == 0 || pic.height == 0 || pic.width > 1024 || pic.height > 1024) fail(path + ": no usable size");
    const size_t stride = size_t(pic.width) * 4;
    std::vector<uint8_t> raw((stride + 1) * pic.height);
    uLongf raw_len = uLongf(raw.size());
    if (uncompress(raw.data(), &raw_len, compressed.data(), uLong(compressed.size())) != Z_OK || raw_len != raw.size())
        fail(path + ": bad image data");
    std::vector<uint8_t> prev(stride, 0), row(stride);
    pic.argb.reserve(size_t(pic.width) * pic.height);
    for (uint32_t y = 0; y < pic.height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        for (size_t x = 0; x < stride; ++x) {
            const int a = x >= 4 ? row[x - 4] : 0, b = prev[x], c = x >= 4 ? prev[x - 4] : 0;
            int predicted;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = paeth(a, b, c); break;
                default: fail(path + ": unknown row filter");
            }
            row[x] = uint8_t(in[x] + predicted);
        }
        for (size_t x = 0; x < stride; x += 4)
            pic.argb.push_back(uint32_t(row[x + 3]) << 24 | uint32_t(row[x]) << 16 | uint32_t(row[x + 1]) << 8 |
                               row[x + 2]);
        prev.swap(row);
    }
    return pic;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: tol_icongen OUT.cpp ICON.png...");
    std::vector<uint32_t> words;
    for (int i = 2; i < argc; ++i) {
        const Picture pic = read_png(argv[i]);
        words.push_back(pic.width);
        words.push_back(pic.height);
        words.insert(words.end(), pic.argb.begin(), pic.argb.end());
    }
    const std::string out_path = argv[1];
    FILE* out = std::fopen(out_path.c_str(), "w");
    if (!out) fail("cannot write " + out_path);
    std::fprintf(out,
                 "// Generated by tol_icongen from the renderings of dist/tolmerand.svg: the\n"
                 "// window's _NET_WM_ICON property (width, height, 0xAARRGGBB pixels, per size).\n"
                 "#include <cstddef>\n#include <cstdint>\n\n"
                 "extern const uint32_t plat_window_icon[];\n"
                 "extern const size_t plat_window_icon_words;\n\n"
                 "const uint32_t plat_window_icon[] = {\n");
    for (size_t i = 0; i < words.size(); ++i)
        std::fprintf(out, "%s0x%08x,%s", i % 8 == 0 ? "    " : "", words[i],
                     i % 8 == 7 || i + 1 == words.size() ? "\n" : " ");
    std::fprintf(out, "};\n\nconst size_t plat_window_icon_words = %zu;\n", words.size());
    if (std::fclose(out) != 0) fail("cannot write " + out_path);
    return 0;
}
