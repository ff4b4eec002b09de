// A small line plot written as a PNG file: an RGB raster, lines, and digits for the axis
// labels; the file is stored-deflate zlib with its CRC and Adler checks, no library needed.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pngplot {

struct Rgb {
    std::uint8_t r, g, b;
};

// Pixels lie row by row from the top left. Drawing goes through set, which drops points outside
// the raster, so lines and text may run past the edges; at has no such check.
class Raster {
public:
    Raster(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, fill) {}
    int width() const { return w_; }
    int height() const { return h_; }
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = c;
    }
    Rgb at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    void line(int x0, int y0, int x1, int y1, Rgb c, int thick = 1) {
        // The extra 1 keeps n above zero when both ends coincide, so the division below is
        // defined. From x = 0 to 3, n is 4 and the points are 0, 0, 1, 2, 3, ending on the end
        // point without a gap.
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i <= n; ++i) {
            const int x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * i / n;
            for (int dx = 0; dx < thick; ++dx)
                for (int dy = 0; dy < thick; ++dy) set(x + dx, y + dy, c);
        }
    }
    // Digits, '.', '-', 'e' and '+' in a 3 x 5 font, scaled.
    void text(int x, int y, const std::string& s, Rgb c, int scale = 2) {
        static const std::array<const char*, 15> glyphs = {
            "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
            "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
            "000000000000010", "000000111000000", "000111101110111", "000010111010000", "000000000000000"};
        for (char ch : s) {
            // Characters without a glyph keep the blank one and still take up a cell.
            int g = 14;
            if (ch >= '0' && ch <= '9')
                g = ch - '0';
            else if (ch == '.')
                g = 10;
            else if (ch == '-')
                g = 11;
            else if (ch == 'e' || ch == 'E')
                g = 12;
            else if (ch == '+')
                g = 13;
            for (int r = 0; r < 5; ++r)
                for (int k = 0; k < 3; ++k)
                    if (glyphs[g][r * 3 + k] == '1')
                        for (int a = 0; a < scale; ++a)
                            for (int b = 0; b < scale; ++b) set(x + k * scale + a, y + r * scale + b, c);
            // Three font columns plus an empty one: at scale 2 a character advances 8 pixels, the
            // figure plot uses to right-align its last label.
            x += 4 * scale;
        }
    }

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// Passing an earlier result as crc continues it over further bytes, since the inversion on exit is
// undone on entry.
inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced at each byte and so fit the 16 bits they get in the result; the single
// byte 1 gives a = 2, b = 2 and 0x00020002.
inline std::uint32_t adler32(const std::vector<std::uint8_t>& d) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : d) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The zlib stream of raw bytes in stored (uncompressed) deflate blocks.
inline std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs before the test so that empty input still yields one final block of length 0.
    // A block's length field has 16 bits, so 70000 bytes become a block of 65535 and a last one of
    // 4465.
    do {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(len & 0xFF));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        // The format wants the length repeated as its complement, low byte first as well.
        z.push_back(static_cast<std::uint8_t>(~len & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~len >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + len));
        at += len;
    } while (at < raw.size());
    const std::uint32_t ad = adler32(raw);
    // The checksum covers the raw bytes without the block headers and goes high byte first, unlike
    // the block lengths.
    for (int s = 24; s >= 0; s -= 8) z.push_back(static_cast<std::uint8_t>(ad >> s));
    return z;
}

inline void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

// The length field counts the data alone while the CRC covers type and data, so those two are
// joined in body first. type must point to at least four characters.
inline void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

inline std::vector<std::uint8_t> encode(const Raster& img) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(img.width()));
    put32(ihdr, static_cast<std::uint32_t>(img.height()));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    chunk(out, "IHDR", ihdr);
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(img.height()) * (1 + 3 * img.width()));
    for (int y = 0; y < img.height(); ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < img.width(); ++x) {
            const Rgb c = img.at(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b});
        }
    }
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", {});
    return out;
}

inline bool write_png(const std::string& path, const Raster& img) {
    const std::vector<std::uint8_t> bytes = encode(img);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so the file is closed even after a short write; it also flushes buffered
    // bytes, so its failure counts as a failed write.
    return std::fclose(f) == 0 && ok;
}

inline std::string label(double v, const char* f = "%.4g") {
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// A step plot of y over x = 0..n-1 with the y range and the x ends labelled.
inline Raster plot(const std::vector<double>& y, int w = 640, int h = 400) {
    const Rgb white{255, 255, 255}, black{0, 0, 0}, grey{200, 200, 200}, blue{30, 80, 200};
    Raster img(w, h, white);
    const int left = 90, right = w - 20, top = 20, bottom = h - 40;
    img.line(left, top, left, bottom, black);
    img.line(left, bottom, right, bottom, black);
    if (y.empty()) return img;
    double lo = *std::min_element(y.begin(), y.end()), hi = *std::max_element(y.begin(), y.end());
    // A flat series would leave Y almost nothing to divide by. With all values 2 the range becomes
    // 1.5 to 2.5, and 1.45 to 2.55 once padded.
    if (hi - lo < 1e-9) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
    const int n = static_cast<int>(y.size());
    auto X = [&](int i) { return n > 1 ? left + (right - left) * i / (n - 1) : left; };
    // Pixel rows count downward, so the scaled value is taken away from bottom: lo maps to bottom
    // and hi to top.
    auto Y = [&](double v) { return bottom - static_cast<int>((v - lo) / (hi - lo) * (bottom - top)); };
    for (int k = 1; k < 4; ++k)
        img.line(left + 1, top + (bottom - top) * k / 4, right, top + (bottom - top) * k / 4, grey);
    // Each value is held until the next index and then joined by a vertical stroke. A single value
    // draws no curve.
    for (int i = 0; i + 1 < n; ++i) {
        img.line(X(i), Y(y[i]), X(i + 1), Y(y[i]), blue, 2);
        img.line(X(i + 1), Y(y[i]), X(i + 1), Y(y[i + 1]), blue, 2);
    }
    // Taking the padding off again labels the range as it was before padding; the shift of 5
    // centres the 10-pixel digits on their level.
    img.text(4, Y(hi - pad) - 5, label(hi - pad), black);
    img.text(4, Y(lo + pad) - 5, label(lo + pad), black);
    img.text(left, bottom + 10, "0", black);
    const std::string last = std::to_string(n - 1);
    img.text(right - static_cast<int>(last.size()) * 8, bottom + 10, last, black);
    return img;
}

}  // namespace pngplot
